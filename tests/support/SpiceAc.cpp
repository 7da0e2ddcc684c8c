/*
 * Writes the caller's netlist into a control deck inside a fresh temporary folder, runs ngspice in
 * batch mode there, and parses the text file its wrdata command writes into one complex series per
 * requested vector. Failure is reported through SpiceSweep.error in three cases: no folder could
 * be made, ngspice exits non-zero or leaves no data file (the error then includes the log), or no
 * row could be parsed. ok is set only when at least one frequency row was read. The folder and
 * everything in it are removed when runSpiceAc returns.
 */
#include "SpiceAc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace keltor::test {

namespace {

// A fresh folder below the system's temporary folder, removed when it goes out of scope.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "keltor_spice_XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, hence the mutable string. On failure path stays
        // empty, which runSpiceAc checks and which the destructor also checks before removing
        // anything.
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~TemporaryFolder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::filesystem::path path;
};

} // namespace

bool ngspiceAvailable()
{
    // A zero status means the shell found ngspice on the search path.
    return std::system("command -v ngspice > /dev/null 2>&1") == 0;
}

std::string spiceNumber(double value)
{
    char text[40];
    // Seventeen significant digits are enough for any double to read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

SpiceSweep runSpiceAc(const std::string& netlist, const std::vector<std::string>& vectors, int pointsPerDecade,
                      double startHz, double stopHz)
{
    SpiceSweep sweep;
    TemporaryFolder folder;
    if (folder.path.empty()) {
        sweep.error = "cannot create a temporary folder";
        return sweep;
    }
    const auto deck = folder.path / "deck.cir";
    const auto data = folder.path / "ac.txt";
    const auto log = folder.path / "ngspice.log";
    {
        std::ofstream out(deck);
        // The data file is read below as one frequency followed by a real and imaginary pair per
        // vector on each row, and these settings ask ngspice for that layout at full precision.
        out << "* keltor network check\n" << netlist << "\n.control\nset wr_singlescale\noption numdgt=17\n";
        out << "ac dec " << pointsPerDecade << ' ' << spiceNumber(startHz) << ' ' << spiceNumber(stopHz) << '\n';
        out << "wrdata " << data.string();
        for (const auto& v : vectors) {
            out << ' ' << v;
        }
        out << "\nquit\n.endc\n.end\n";
    }
    const std::string command =
        "cd '" + folder.path.string() + "' && ngspice -b deck.cir > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(data);
    // A non-zero status and a missing data file are both reported with the status and whatever
    // ngspice logged.
    if (status != 0 || !in) {
        std::ifstream logText(log);
        std::ostringstream text;
        text << "ngspice failed (status " << status << "): " << logText.rdbuf();
        sweep.error = text.str();
        return sweep;
    }
    sweep.responses.assign(vectors.size(), {});
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double frequency = 0.0;
        // Lines that do not begin with a number, such as headers or blank lines, are skipped.
        if (!(fields >> frequency)) {
            continue;
        }
        std::vector<std::complex<double>> row;
        for (std::size_t k = 0; k < vectors.size(); ++k) {
            double re = 0.0;
            double im = 0.0;
            fields >> re >> im;
            row.emplace_back(re, im);
        }
        // A row short of any pair is dropped whole, so every response series stays the same length
        // as frequencies.
        if (!fields) {
            continue;
        }
        sweep.frequencies.push_back(frequency);
        for (std::size_t k = 0; k < vectors.size(); ++k) {
            sweep.responses[k].push_back(row[k]);
        }
    }
    sweep.ok = !sweep.frequencies.empty();
    if (!sweep.ok) {
        sweep.error = "ngspice wrote no data";
    }
    return sweep;
}

} // namespace keltor::test
