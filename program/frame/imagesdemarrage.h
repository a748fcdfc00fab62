#pragma once

#include <QImage>

// The pictures the start-up windows carry, drawn for this program rather than read from files.
namespace ImagesDemarrage {

// The splash's logo: 159 × 150 pixels in 16 colours, an open album of photos.
QImage logo();

// The background window's picture: 1024 × 1024, photo prints scattered over a sky.
QImage fond();

} // namespace ImagesDemarrage
