// A picture of the folder tree in a host window, rooted at the computer and opened along a
// path, as a person sees it. Set ALBUM_CAPTURE_DIR to keep it as foldertree.png in that folder.
#include "tests/foldertree/treefixture.h"

#include <QImage>

namespace {

using CaptureTest = TreeFixture;

TEST_F(CaptureTest, ComputerOpenedTwoLevelsDeep)
{
    com::PropertyBag properties;
    properties.set(QStringLiteral("Root"), int(KessaRamivue::PosteDeTravail));
    properties.set(QStringLiteral("Chemin"), QStringLiteral("/usr/share"));
    com::ControlHost &host = control(properties);
    ASSERT_EQ(chemin(host), QStringLiteral("/usr/share"));

    Hote &window = *forms.find<Hote>(QStringLiteral("Hote"));
    const QImage capture = window.grab().toImage();
    if (const QByteArray folder = qgetenv("ALBUM_CAPTURE_DIR"); !folder.isEmpty())
        capture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("foldertree.png")));

    // The selected folder is drawn highlighted, its open icon beside it.
    win::ItemRect text;
    text.item = selectedItem();
    ASSERT_TRUE(win::SendMessageA(tree().hWnd(), win::TVM_GETITEMRECT, 1, win::LPARAM(&text)));
    const QPoint origin = view().mapTo(&window, QPoint(0, 0));
    const QRect textRect = QRect(QPoint(text.rect.left, text.rect.top), QPoint(text.rect.right - 1, text.rect.bottom - 1))
                               .translated(origin);
    const QColor highlight = view().palette().color(QPalette::Active, QPalette::Highlight);
    int highlighted = 0;
    for (int x = textRect.left(); x <= textRect.right(); ++x)
        if (capture.pixelColor(x, textRect.bottom() - 1) == highlight)
            ++highlighted;
    EXPECT_GT(highlighted, textRect.width() / 2);
    const QRect icon(textRect.left() - 4 - 16, textRect.top(), 16, textRect.height());
    int drawn = 0;
    const QColor background = capture.pixelColor(textRect.left() - 4 - 16 - 30, textRect.center().y());
    for (int x = icon.left(); x <= icon.right(); ++x)
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            if (capture.pixelColor(x, y) != background)
                ++drawn;
    EXPECT_GT(drawn, 20) << "an icon is drawn";
}

} // namespace
