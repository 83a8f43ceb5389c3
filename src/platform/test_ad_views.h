#pragma once

#include <memory>
#include <string>

#include "runtime/container.h"
#include "runtime/text_field.h"

namespace zp {

// The look of the simulated ads. Every one says "TEST AD" plainly, so that nobody mistakes a
// screenshot of the simulation for a real ad.
namespace testads {

std::shared_ptr<zr::TextField> label(std::string name, std::string text, double size,
                                     zr::Color color, double width, double height);

// A strip of widthPx x heightPx with its size written on it.
std::shared_ptr<zr::Container> banner(double widthPx, double heightPx, const std::string& sizeText);

// A full-screen ad: a backdrop that takes every touch, the marking and a title. `unit` is the
// stage width over 640, so the layout is the same on every screen.
std::shared_ptr<zr::Container> fullScreen(std::string name, int stageWidth, int stageHeight,
                                          double unit, const std::string& title,
                                          const std::string& detail);

// The close button (hidden until the ad lets the player close it).
std::shared_ptr<zr::Container> closeButton(double unit);

}  // namespace testads
}  // namespace zp
