// `keltor-host render BUNDLE IN.wav OUT.wav [options]`: runs a WAV file through
// the bundle's plug-in and writes the result.
// `keltor-host demo BUNDLE OUT.wav [options]`: the same with a built-in plucked
// string phrase as the input.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace keltor::host {

// Exit codes: 0 done, 1 a step failed, 2 a command line that does not fit.
int runRenderCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int runDemoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace keltor::host
