#pragma once

#include <QIcon>

// The program's own window icons, drawn rather than shipped as files.
namespace Icones {

// 32 × 32: a small contact sheet, a grid of pictures on a lavender page.
QIcon album();

} // namespace Icones
