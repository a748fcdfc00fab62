#pragma once

namespace tk {
class Window;
}

// Makes a window follow the screen it runs on: its controls' geometry and font sizes are
// recorded once the window has its design size, then the window and every control are
// resized by whole-number percentages of the screen's size in twips. Every window but the
// splash runs MemoriseDimensions then AppliqueZoom on itself in its load handling, with
// nothing recorded in between. The state is one copy for the whole program.
namespace FormZoomed {

// Records Top, Left, Height, Width and FontSize of every control (X1, Y1, X2, Y2 for a
// line), as whole numbers; a property a control lacks or cannot give is skipped.
void MemoriseDimensions(tk::Window &fenetre);

// Sets the window's Height and Width from the screen's, then every control's measures from
// the recording, all at the height percentage so that controls keep their proportions.
// A failing control setting is skipped; a failing window setting is not.
void AppliqueZoom(tk::Window &fenetre);

// Gives a window whose controls fill its design width the width of those controls as
// AppliqueZoom scaled them (the height percentage), within the screen's width. AppliqueZoom
// takes the window's width from the screen's width alone: on a screen whose proportions are
// not the design's (a wide screen, or one scaled by 2 whose height is out of range) that
// leaves an empty band beside the controls, or cuts them off.
void LargeurSelonControles(tk::Window &fenetre, double largeurDessin);

// The height percentage: 100 until a screen height within range has been seen, then the
// last one computed.
int ZoomHauteur();

// Back to the start of a run (nothing recorded, 100 %); tests use it between cases.
void reinitialiser();

} // namespace FormZoomed
