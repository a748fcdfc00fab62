#pragma once

#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/dirlistbox.h"
#include "platform/toolkit/drivelistbox.h"
#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"
#include "program/zoom/voirimage.h"
#include "tests/album/albumfixture.h"

// An album of real pictures with the real zoom window; the directory selection window is a
// stand-in.
class ZoomTest : public AlbumTest {
protected:
    ZoomTest() { forms.registerWindow<VoirImage>(QStringLiteral("VoirImage")); }

    VoirImage *zoom() const { return forms.find<VoirImage>(QStringLiteral("VoirImage")); }
    Album *album() const { return forms.find<Album>(QStringLiteral("Album")); }

    // Opens the zoom window on `nom` of the album's folder as a cell click does, through
    // the album's event guard; the zoom window, or null when it did not open.
    VoirImage *zoomer(const QString &nom)
    {
        Donnees::NomImage = nom;
        album()->dispatch([this] { forms.show(QStringLiteral("VoirImage")); });
        return zoom();
    }

    // The last message shown, or the empty text.
    QString dernierMessage() const { return dialogues.messages.empty() ? QString() : dialogues.messages.back().text; }
};
