#include "platform/toolkit/qtservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <cmath>

namespace tk {

MessageAnswer QtDialogs::messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                                    const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::None:
        break;
    }
    if (buttons == MessageButtons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MessageAnswer::Ok;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::saveFileName(const SaveRequest &request)
{
    const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                                      request.fileName, qtNameFilters(request.filter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QSize QtScreenMetrics::sizePixels() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
}

int QtScreenMetrics::twipsPerPixel() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return std::max(1, int(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0))));
}

int QtLauncher::open(const QString &documentOrAddress)
{
    // Opened by the desktop, never through a shell: the text cannot become a command.
    const QUrl url = QFileInfo::exists(documentOrAddress) ? QUrl::fromLocalFile(QFileInfo(documentOrAddress).absoluteFilePath())
                                                          : QUrl(documentOrAddress, QUrl::StrictMode);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        return 0;
    return ++m_lastTask;
}

void QtEventPump::doEvents()
{
    QCoreApplication::processEvents();
}

} // namespace tk
