// `keltor-host info BUNDLE`: loads the bundle as a DAW does and prints the
// factory, every class record and, when there are any, the controller's
// parameters, units and program lists.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace keltor::host {

// Returns the process exit code: 0 on success, 1 when loading fails.
int runInfoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace keltor::host
