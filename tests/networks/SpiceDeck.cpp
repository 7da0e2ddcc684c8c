#include "SpiceDeck.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace keltor::test {

namespace {

std::string node(const std::string& name, std::size_t probe)
{
    if (name == "in" || name == "0") {
        return name;
    }
    return name + "_" + std::to_string(probe);
}

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string deck(const std::vector<SpiceProbe>& probes, int pointsPerDecade, double startHz, double stopHz,
                 const std::string& outputPath)
{
    std::ostringstream out;
    out << "* keltor passive network check\n";
    out << "Vin in 0 DC 0 AC 1\n";
    for (std::size_t p = 0; p < probes.size(); ++p) {
        std::size_t index = 0;
        for (const SpiceElement& e : probes[p].elements) {
            const std::string a = node(e.from, p);
            const std::string b = node(e.to, p);
            const std::string id = std::to_string(p) + "_" + std::to_string(index++);
            if (e.kind == 'R' && e.value == 0.0) {
                out << "Vshort" << id << " " << a << " " << b << " DC 0\n";
            } else if (e.kind == 'R') {
                out << "R" << id << " " << a << " " << b << " " << number(e.value) << "\n";
            } else if (e.value != 0.0) {
                out << "C" << id << " " << a << " " << b << " " << number(e.value) << "\n";
            }
        }
    }
    out << ".control\nset wr_singlescale\nset wr_vecnames\noption numdgt=15\n";
    out << "ac dec " << pointsPerDecade << " " << number(startHz) << " " << number(stopHz) << "\n";
    out << "wrdata " << outputPath;
    for (std::size_t p = 0; p < probes.size(); ++p) {
        out << " v(" << node(probes[p].output, p) << ")";
    }
    out << "\nquit\n.endc\n.end\n";
    return out.str();
}

} // namespace

bool ngspiceAvailable()
{
    return std::system("command -v ngspice > /dev/null 2>&1") == 0;
}

SpiceSweep runSpice(const std::vector<SpiceProbe>& probes, int pointsPerDecade, double startHz, double stopHz)
{
    SpiceSweep sweep;
    char folderTemplate[] = "/tmp/keltor-spice-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) {
        sweep.error = "cannot create a temporary folder";
        return sweep;
    }
    const std::filesystem::path folder = folderTemplate;
    const std::filesystem::path deckPath = folder / "network.cir";
    const std::filesystem::path dataPath = folder / "response.txt";
    const std::filesystem::path logPath = folder / "ngspice.log";
    {
        std::ofstream file(deckPath);
        file << deck(probes, pointsPerDecade, startHz, stopHz, dataPath.string());
    }
    const std::string command = "cd '" + folder.string() + "' && ngspice -b '" + deckPath.string() + "' > '" +
                                logPath.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream data(dataPath);
    if (status != 0 || !data) {
        std::ifstream log(logPath);
        std::ostringstream text;
        text << "ngspice failed (status " << status << "): " << log.rdbuf();
        sweep.error = text.str();
        std::filesystem::remove_all(folder);
        return sweep;
    }
    std::string line;
    std::getline(data, line); // column names
    sweep.responses.assign(probes.size(), {});
    while (std::getline(data, line)) {
        std::istringstream row(line);
        double frequency = 0.0;
        if (!(row >> frequency)) {
            continue;
        }
        sweep.frequencies.push_back(frequency);
        for (std::size_t p = 0; p < probes.size(); ++p) {
            double re = 0.0;
            double im = 0.0;
            row >> re >> im;
            sweep.responses[p].emplace_back(re, im);
        }
    }
    std::filesystem::remove_all(folder);
    sweep.ok = !sweep.frequencies.empty();
    if (!sweep.ok) {
        sweep.error = "ngspice wrote no data";
    }
    return sweep;
}

} // namespace keltor::test
