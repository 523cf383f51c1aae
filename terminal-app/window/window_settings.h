// What every window shell is asked for: the window's title and its standard
// size.
#pragma once

namespace vel::app {

constexpr int kStandardWindowWidth = 1480;
constexpr int kStandardWindowHeight = 940;
constexpr const char* kWindowTitle =
    "VEL-TIRA Vovizaz · საქართველოს კლიენტის ტერმინალი (₾ GEL / ISO 20022 / TBC Bank)";

}  // namespace vel::app
