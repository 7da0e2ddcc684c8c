// keltor-host: loads a .vst3 bundle the way a Linux DAW does.
#include "host/editor/EditorCommand.h"
#include "host/render/RenderCommand.h"
#include "host/tool/InfoCommand.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// One subcommand: its usage line, the number of arguments after the command name, and its entry
// point.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    size_t argumentCount;
    // With takesOptions set, main accepts any number of arguments, even fewer than argumentCount,
    // and leaves checking them to run.
    bool takesOptions; // further arguments are the command's to check
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

// Usage is listed in this order, and matching tries the entries in this order.
constexpr Command kCommands[] = {
    {"info", "BUNDLE", "print the factory, its classes and the controller's parameters",
     1, false, keltor::host::runInfoCommand},
    {"render", "BUNDLE IN.wav OUT.wav [options]", "run a WAV file through the plug-in (options: render --help)",
     3, true, keltor::host::runRenderCommand},
    {"demo", "BUNDLE OUT.wav [options]", "render a built-in plucked-string phrase through the plug-in",
     2, true, keltor::host::runDemoCommand},
    {"editor", "BUNDLE OUT.png | BUNDLE --window [options]",
     "draw the plug-in's editor into a PNG, or open it in an X11 window (options: editor --help)",
     2, true, keltor::host::runEditorCommand},
};

void printUsage(std::ostream& out)
{
    out << "usage: keltor-host COMMAND ARGUMENTS\n\ncommands:\n";
    for (const Command& command : kCommands)
        out << "  " << command.name << " " << command.arguments << "\n      " << command.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Help is recognised only as the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        printUsage(std::cout);
        return 0;
    }
    if (argc >= 2) {
        // The program name and the command name are dropped; the command sees only what follows
        // them.
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        for (const Command& command : kCommands) {
            if (command.name == std::string(argv[1])
                && (arguments.size() == command.argumentCount || command.takesOptions))
                return command.run(arguments, std::cout, std::cerr);
        }
    }
    // No arguments, an unknown command, or a wrong argument count for a command without options
    // all print usage to stderr and exit with 2.
    printUsage(std::cerr);
    return 2;
}
