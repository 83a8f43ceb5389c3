/*
 * Parses the command line and runs one frontend, headless or desktop; a bad command line exits
 * with 2 and usage on stderr, while --help wins over --headless and exits with 0.
 */
#include <cstdio>
#include <string>

#include "frontends/desktop/run_desktop.h"
#include "frontends/headless/run_headless.h"
#include "frontends/launch_options.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = zf::parseLaunchOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zorvine: %s\n%s", error.c_str(), zf::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", zf::usageText().c_str());
        return 0;
    }
    if (options->headless) return zf::runHeadless(*options);
    return zf::runDesktop(*options);
}
