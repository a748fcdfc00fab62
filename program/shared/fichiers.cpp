#include "program/shared/fichiers.h"

#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/wholenumber.h"
#include "program/shared/raisons.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace Fichiers {

namespace {

const QByteArray finDeLigne("\r\n");

[[noreturn]] void echecEcriture(const QString &chemin, int erreur)
{
    throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible d'écrire le fichier « %1 » : %2.")
                                           .arg(tk::displayName(chemin), raisonSysteme(erreur)));
}

[[noreturn]] void echecLecture(const QString &chemin)
{
    throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de lire le fichier « %1 ».")
                                           .arg(tk::displayName(chemin)));
}

// A folder named by an environment variable, kept byte for byte; empty unless absolute.
QString dossierAbsolu(const char *variable)
{
    const QByteArray valeur = qgetenv(variable);
    return valeur.startsWith('/') ? tk::fromFileName(valeur) : QString();
}

QString dossierC()
{
    // An unset, empty or relative XDG_STATE_HOME is ignored, as the XDG rules ask.
    QString etat = dossierAbsolu("XDG_STATE_HOME");
    if (etat.isEmpty()) {
        const QString maison = dossierAbsolu("HOME");
        etat = (maison.isEmpty() ? QDir::homePath() : maison) + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(etat + QStringLiteral("/album"));
}

// A blank in the place of the sign, the shortest decimal form that reads back as the same
// value, and a trailing blank.
QByteArray nombre(double valeur)
{
    if (valeur == 0)
        valeur = 0; // no "-0"
    char chiffres[400]; // the longest fixed form of a double is 326 characters
    const auto fin = std::to_chars(std::begin(chiffres), std::end(chiffres), valeur,
                                   std::chars_format::fixed)
                         .ptr;
    QByteArray texte(chiffres, fin - chiffres);
    if (!texte.startsWith('-'))
        texte.prepend(' ');
    return texte + ' ';
}

QByteArray ligneDossier(const QString &dossier)
{
    if (dossier.contains(QLatin1Char('\r')) || dossier.contains(QLatin1Char('\n')))
        throw tk::Error(tk::ErrFileAccess,
                        QStringLiteral("Le chemin du dossier « %1 » contient un saut de ligne : "
                                       "il ne peut pas être enregistré.")
                            .arg(tk::displayName(dossier).simplified()));
    return tk::toFileName(dossier) + finDeLigne;
}

// Written to a temporary file beside the target and renamed over it: the old file stays
// whole unless every byte of the new one reached the disk.
void ecrireFichier(const QString &chemin, const QByteArray &contenu)
{
    if (!tk::replaceFile(chemin, contenu))
        echecEcriture(chemin, errno);
}

QString fichierC(const QString &nom)
{
    return dossierC() + QLatin1Char('/') + nom;
}

// The path of a file at the root of drive C:, its folder created first.
QString fichierCAEcrire(const QString &nom)
{
    racineC();
    return fichierC(nom);
}

bool estBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The most of a counter or shape file that is read: four numbers as the program writes them
// take a few dozen bytes. A larger file is damaged (or another file in its place) and reads
// as one holding no number, without being read whole on the window's thread.
constexpr qint64 NombresMax = 4096;

// The longest first line read: far more than any folder path, so that a large file chosen
// by mistake is refused at once rather than read whole into memory.
constexpr qsizetype LigneMax = 64 * 1024;

// Reads numbers one after another, each after any blanks and line ends, from the first
// NombresMax bytes of a file; nothing at all from a longer file.
class LecteurNombres {
public:
    explicit LecteurNombres(QFile &fichier)
    {
        m_octets = fichier.read(NombresMax + 1);
        if (m_octets.size() > NombresMax || fichier.error() != QFileDevice::NoError)
            m_octets.clear();
    }

    std::optional<double> suivant()
    {
        while (m_position < m_octets.size() && estBlanc(m_octets[m_position]))
            ++m_position;
        const qsizetype debutMot = m_position;
        while (m_position < m_octets.size() && !estBlanc(m_octets[m_position]))
            ++m_position;
        if (m_position == debutMot)
            return std::nullopt;

        const char *debut = m_octets.constData() + debutMot;
        const char *fin = m_octets.constData() + m_position;
        if (*debut == '+' && !(fin - debut > 1 && debut[1] == '-'))
            ++debut;
        double valeur = 0;
        const auto [arret, erreur] = std::from_chars(debut, fin, valeur);
        if (erreur != std::errc() || arret != fin || !std::isfinite(valeur))
            return std::nullopt;
        return valeur;
    }

private:
    QByteArray m_octets;
    qsizetype m_position = 0;
};

// Rounded to the nearest whole number, halves to even; nothing when it does not fit an int.
std::optional<int> entier(std::optional<double> valeur)
{
    return valeur ? tk::wholeNumber(*valeur) : std::nullopt;
}

// The first line, ended by CR LF, LF, CR or the end of the file; nothing when reading fails
// or the line is longer than any path.
std::optional<QString> premiereLigne(QFile &fichier)
{
    QByteArray ligne;
    char c = 0;
    while (fichier.getChar(&c) && c != '\r' && c != '\n') {
        if (ligne.size() == LigneMax)
            return std::nullopt;
        ligne.append(c);
    }
    if (fichier.error() != QFileDevice::NoError)
        return std::nullopt;
    return tk::fromFileName(ligne);
}

} // namespace

QString racineC()
{
    const QString dossier = dossierC();
    if (!tk::makeFolders(dossier))
        throw tk::Error(tk::ErrPathNotFound,
                        QStringLiteral("Impossible de créer le dossier « %1 ».")
                            .arg(tk::displayName(dossier)));
    return dossier;
}

QString cheminDernierRepertoire()
{
    return fichierC(QStringLiteral("lire.txt"));
}

QString cheminSuivantPage()
{
    return fichierC(QStringLiteral("SuivantPage"));
}

QString cheminPrecedentPage()
{
    return fichierC(QStringLiteral("PrecedentPage"));
}

QString cheminForme()
{
    return fichierC(QStringLiteral("form"));
}

void ecrireDernierRepertoire(const QString &dossier)
{
    ecrireFichier(fichierCAEcrire(QStringLiteral("lire.txt")), ligneDossier(dossier));
}

QString lireDernierRepertoire()
{
    QFile fichier;
    if (!tk::openForReading(cheminDernierRepertoire(), fichier))
        return {};
    return premiereLigne(fichier).value_or(QString());
}

void viderDernierRepertoire()
{
    ecrireFichier(fichierCAEcrire(QStringLiteral("lire.txt")), {});
}

void reinitialiserCompteurs()
{
    const QByteArray zero = "0" + finDeLigne;
    ecrireFichier(fichierCAEcrire(QStringLiteral("SuivantPage")), zero);
    ecrireFichier(fichierCAEcrire(QStringLiteral("PrecedentPage")), zero);
}

void ecrireCompteurs(int page, Sens premier)
{
    const QByteArray contenu = nombre(page) + finDeLigne;
    const QString suivant = fichierCAEcrire(QStringLiteral("SuivantPage"));
    const QString precedent = fichierCAEcrire(QStringLiteral("PrecedentPage"));
    ecrireFichier(premier == Sens::Suivant ? suivant : precedent, contenu);
    ecrireFichier(premier == Sens::Suivant ? precedent : suivant, contenu);
}

std::optional<int> lireCompteur(Sens fichier)
{
    QFile compteur;
    if (!tk::openForReading(fichier == Sens::Suivant ? cheminSuivantPage() : cheminPrecedentPage(), compteur))
        return std::nullopt;
    return entier(LecteurNombres(compteur).suivant());
}

void ecrireForme(double diametre)
{
    const QByteArray ligne = nombre(diametre) + finDeLigne;
    ecrireFichier(fichierCAEcrire(QStringLiteral("form")), ligne.repeated(4));
}

Forme lireForme()
{
    const QString chemin = cheminForme();
    QFile fichier;
    if (!tk::openForReading(chemin, fichier))
        echecLecture(chemin);
    LecteurNombres lecteur(fichier);
    const std::optional<double> largeurEllipse = lecteur.suivant();
    const std::optional<double> hauteurEllipse = lecteur.suivant();
    const std::optional<int> largeur = entier(lecteur.suivant());
    const std::optional<int> hauteur = entier(lecteur.suivant());
    if (!largeurEllipse || !hauteurEllipse || !largeur || !hauteur)
        throw tk::Error(tk::ErrFileAccess,
                        QStringLiteral("Le fichier « %1 » ne décrit pas la forme d'une fenêtre.")
                            .arg(tk::displayName(chemin)));
    return {*largeurEllipse, *hauteurEllipse, *largeur, *hauteur};
}

void ecrireAlbum(const QString &chemin, const QString &dossier)
{
    ecrireFichier(chemin, ligneDossier(dossier));
}

QString lireAlbum(const QString &chemin)
{
    QFile fichier;
    const std::optional<QString> dossier =
        tk::openForReading(chemin, fichier) ? premiereLigne(fichier) : std::nullopt;
    if (!dossier)
        echecLecture(chemin);
    return *dossier;
}

} // namespace Fichiers
