/*
 * Gives a test its own temporary folder in which SVG fixtures are written, compiled by artc and
 * read back. The constructor makes the folder, the write methods fill it, and compile builds the
 * options and runs the compiler with its output going under out. Fixtures must be written before
 * compile, and paths are good only while the object lives, because the destructor deletes the
 * tree.
 */
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler.h"
#include "diagnostics.h"

namespace zorvine::testing {

// A throw-away art folder: SVG fixtures are written into <root>/art, compiled into <root>/out.
class ArtWorkspace {
  public:
    ArtWorkspace() {
        // The process id separates test programs running side by side, the counter the workspaces
        // within one.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("zorvine-art-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "art");
    }
    ~ArtWorkspace() {
        // The error_code form does not throw on a file system error, which would end the program
        // from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder while the first object still uses it.
    ArtWorkspace(const ArtWorkspace&) = delete;
    ArtWorkspace& operator=(const ArtWorkspace&) = delete;

    // Wraps SVG content in a root element that declares the namespaces.
    static std::string svg(const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:zv=\"urn:zorvine:art\" viewBox=\"0 0 640 960\">\n" +
               body + "\n</svg>\n";
    }

    void write(const std::string& relative, const std::string& content) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void writeSvg(const std::string& name, const std::string& body) const {
        write("art/" + name, svg(body));
    }

    artc::CompileOptions options(const std::string& required = "") const {
        artc::CompileOptions o;
        o.artDir = (root_ / "art").string();
        o.outDir = (root_ / "out").string();
        o.displayRoot = root_.string();
        o.jobs = 2;
        // Writes the names file as a side effect; without names requiredPath keeps its default.
        if (!required.empty()) {
            write("required.json", required);
            o.requiredPath = (root_ / "required.json").string();
        }
        return o;
    }

    // Compiles (or only checks) the art; the diagnostics say what was found.
    bool compile(artc::Diagnostics& diags, const std::string& required = "",
                 bool checkOnly = false) const {
        auto o = options(required);
        o.checkOnly = checkOnly;
        return artc::compileArt(o, diags);
    }

    std::filesystem::path root() const { return root_; }
    std::string libraryPath() const { return (root_ / "out" / "library.json").string(); }
    std::string outPath(const std::string& rel) const { return (root_ / "out" / rel).string(); }

  private:
    std::filesystem::path root_;
};

}  // namespace zorvine::testing
