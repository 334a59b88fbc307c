// Writes the game's icon as PNG files for the browser build's web app manifest:
//   woodwright_icon OUT_DIR SIZE...   ->  OUT_DIR/icon-SIZE.png
// Drawn by the same code as the desktop window's icon, so both look alike.

#include "content/AppIcon.h"
#include "engine/render/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icon size %s: expected 16 to 1024\n", argv[i]);
            return 2;
        }
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!ww::WritePng(path, size, size, ww::DrawAppIcon(size))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
