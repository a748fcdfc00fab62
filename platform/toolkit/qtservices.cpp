/*
 * Provides the toolkit's services through Qt: dialogs over the active window, measures of the
 * primary screen, opening of files and addresses by another program, and processing of pending
 * events. A dialog call returns once the person has answered, whereas QtLauncher::open() returns a
 * task number without waiting and gives the outcome later through its callback. Each launch has
 * its own QProcess, deleted after its report.
 */
#include "platform/toolkit/qtservices.h"

#include "platform/files/filenames.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <cmath>
#include <filesystem>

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
        // Escape answers "Non".
        box.setEscapeButton(box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole));
        box.setDefaultButton(yes);
        box.exec();
        // Escape counts as a click on the escape button, so whatever is not "Oui" gives No.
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
    // A cancel and an empty text confirmed with OK give the same result.
    return ok ? text : QString();
}

// Takes the parts two by two, a description then its patterns; a last part without a partner is
// dropped. "Images|*.png;*.jpg|Tous|*.*" becomes "Images (*.png *.jpg);;Tous (*.*)".
QString qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The two-argument arg() fills both places in one pass, so a "%2" inside the description
        // stays as it is.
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
    // 144 DPI gives 10. Above 2880 DPI the division would round to 0, so the result is held at 1
    // or more.
    return std::max(1, int(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0))));
}

QtLauncher::QtLauncher(QString opener) : m_opener(std::move(opener)) {}

namespace {

// The URL the opener is given: an existing file (its path made absolute, its bytes
// percent-encoded so that a name that is not UTF-8 reaches the viewer unchanged), or an
// address; nothing for any other text.
std::optional<QByteArray> urlToOpen(const QString &documentOrAddress)
{
    std::error_code error;
    const std::filesystem::path path(toFileName(documentOrAddress).toStdString());
    // Files are tried before addresses, so a text that could be either opens the file. The
    // error_code overload reports a failed lookup as "does not exist" instead of throwing.
    if (!documentOrAddress.isEmpty() && std::filesystem::exists(path, error)) {
        const std::string absolute = std::filesystem::absolute(path, error).string();
        if (!error)
            return "file://" + QByteArray::fromStdString(absolute).toPercentEncoding("/");
    }
    const QUrl url(documentOrAddress, QUrl::StrictMode);
    // A URL without a scheme is relative, so the name of a file that does not exist ends here.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url.toEncoded();
}

} // namespace

int QtLauncher::open(const QString &documentOrAddress, Finished finished)
{
    const std::optional<QByteArray> url = urlToOpen(documentOrAddress);
    if (!url)
        return 0;
    // Destroying a QProcess kills its program, so openers still running end with the launcher that
    // owns m_running.
    auto *process = new QProcess(&m_running);
    process->setProgram(m_opener);
    process->setArguments({QString::fromLatin1(*url)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Exactly one report: the opener ended (its status tells), or it could not be run.
    const auto report = [process, finished](bool opened) {
        // Disconnecting first keeps a later signal of this process from reporting again. The
        // deletion is deferred because this runs inside one of the process's own signals.
        process->disconnect();
        process->deleteLater();
        if (finished)
            finished(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [report](int exitCode, QProcess::ExitStatus status) {
                         report(status == QProcess::NormalExit && exitCode == 0);
                     });
    // A crash also emits finished(), which reports it; a failed start does not, so it is the one
    // error handled here.
    QObject::connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false);
    });
    process->start(QIODevice::NotOpen);
    // Numbers start at 1, which keeps them apart from the 0 of a refused text. An opener that
    // cannot be run still gets a number, and its failure comes through the callback.
    return ++m_lastTask;
}

void QtEventPump::doEvents()
{
    // Handlers run inside this call, so the caller's state may have changed when it returns.
    QCoreApplication::processEvents();
}

} // namespace tk
