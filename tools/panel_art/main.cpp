// Draws the editor's bitmaps into a folder: NAME.png at 1x and NAME_2x.png at 2x for each of them.
// Usage: keltor-panel-art OUTPUT_DIR FONT_FILE... [--preview PREVIEW.png]
// The output depends only on the arguments: no clock, no random state, no user font settings.
#include "Bitmaps.h"
#include "Preview.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: keltor-panel-art OUTPUT_DIR FONT_FILE... [--preview PREVIEW.png]\n";
        return 2;
    }
    try {
        const std::filesystem::path output = argv[1];
        std::vector<std::string> fontFiles;
        std::string preview;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--preview" && i + 1 < argc)
                preview = argv[++i];
            else
                fontFiles.push_back(arg);
        }
        std::filesystem::create_directories(output);
        const PanelArt::Fonts fonts(fontFiles);
        for (const double scale : {1.0, 2.0}) {
            for (const PanelArt::BitmapSpec& bitmap : PanelArt::Bitmaps) {
                const PanelArt::Canvas canvas(bitmap.size.width, bitmap.size.height, scale);
                bitmap.draw(canvas, fonts);
                const std::string suffix = scale == 1.0 ? ".png" : "_2x.png";
                canvas.writePng((output / (std::string(bitmap.name) + suffix)).string());
            }
        }
        if (!preview.empty())
            PanelArt::writePreview(fonts, preview);
    } catch (const std::exception& e) {
        std::cerr << "keltor-panel-art: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
