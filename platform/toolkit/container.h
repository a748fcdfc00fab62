#pragma once

class QWidget;

namespace tk {

class Window;

// What holds controls: a window (whose units may be its own scale) or a frame (twips).
// Control positions and sizes are in the units of their container.
class Container {
public:
    virtual ~Container() = default;

    virtual Window &ownerWindow() = 0;
    virtual QWidget *containerWidget() const = 0;
    // Twips per unit across and down.
    virtual double twipsPerUnitX() const = 0;
    virtual double twipsPerUnitY() const = 0;
    virtual int twipsPerPixel() const = 0;

    double unitsToPixelsX(double units) const { return units * twipsPerUnitX() / twipsPerPixel(); }
    double unitsToPixelsY(double units) const { return units * twipsPerUnitY() / twipsPerPixel(); }
    double pixelsToUnitsX(double pixels) const { return pixels * twipsPerPixel() / twipsPerUnitX(); }
    double pixelsToUnitsY(double pixels) const { return pixels * twipsPerPixel() / twipsPerUnitY(); }
};

} // namespace tk
