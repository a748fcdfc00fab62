/*
 * Exercises the component layer from the bottom up: identifiers as text, allocated strings,
 * variants, then a registry file and the creation of objects through it. The registry file and the
 * search path are set through free functions and would outlive a test, so the fixtures clear them
 * in TearDown. The last fixture registers the built control library in two registry files and
 * checks that creation moves on to the second when the first cannot serve, and how each failure is
 * worded.
 */
#include "platform/com/factory.h"
#include "platform/com/registry.h"
#include "platform/com/text.h"
#include "platform/com/variant.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using namespace com;
using testsupport::TempFolder;

namespace {

constexpr GUID classA = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// Made of letters alone, so that reading it in lower case really tests the handling of case.
constexpr GUID classB = {0xAAAAAAAA, 0xBBBB, 0xCCCC, {0xDD, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};

TEST(Guid, TextRoundTrip)
{
    EXPECT_EQ(guidText(classB), QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
    GUID read;
    // Lower-case digits are read as well, though guidText writes upper case.
    ASSERT_TRUE(guidFromText(QStringLiteral("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"), read));
    EXPECT_EQ(read, classB);
    // Each text breaks the form in its own way: empty, one digit short, an underscore for a dash,
    // G as a digit, and a missing opening brace made up to the right length by a second closing
    // one.
    for (const char *bad : {"", "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEE}", "{AAAAAAAA_BBBB-CCCC-DDDD-EEEEEEEEEEEE}",
                            "{AAAAAAAG-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}}"})
        EXPECT_FALSE(guidFromText(QString::fromLatin1(bad), read)) << bad;
}

TEST(Text, AllocatedByOneSideFreedByTheOther)
{
    // Kept as a starting point, since texts already alive elsewhere in the process would upset an
    // absolute count.
    const std::size_t live = liveTexts();
    BSTR text = SysAllocString(QStringLiteral("Été"));
    // Three characters, not the five bytes the same word takes in UTF-8.
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(fromBSTR(text), QStringLiteral("Été"));
    EXPECT_EQ(liveTexts(), live + 1);
    SysFreeString(text);
    // Freeing null is allowed and must leave the count alone.
    SysFreeString(nullptr);
    EXPECT_EQ(liveTexts(), live);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(fromBSTR(nullptr), QString());
}

TEST(Variant, Conversions)
{
    const std::size_t live = liveTexts();
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. True becomes -1, and an
    // empty variant turns into 0 or an empty text. 40000 overflows because VT_I2 ends at 32767,
    // and blanks around a number are ignored.
    const struct {
        QVariant from;
        VARTYPE to;
        HRESULT result;
        QVariant expected;
    } rows[] = {
        {QVariant(17), VT_I4, S_OK, QVariant(17)},
        {QVariant(QStringLiteral(" 17 ")), VT_I4, S_OK, QVariant(17)},
        {QVariant(QStringLiteral("abc")), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {QVariant(2.5), VT_I4, S_OK, QVariant(2)},
        {QVariant(3.5), VT_I4, S_OK, QVariant(4)},
        {QVariant(1e12), VT_I4, DISP_E_OVERFLOW, {}},
        {QVariant(40000), VT_I2, DISP_E_OVERFLOW, {}},
        {QVariant(), VT_I4, S_OK, QVariant(0)},
        {QVariant(), VT_BSTR, S_OK, QVariant(QString())},
        {QVariant(true), VT_I4, S_OK, QVariant(-1)},
        {QVariant(17), VT_BSTR, S_OK, QVariant(QStringLiteral("17"))},
        {QVariant(QStringLiteral("1")), VT_BOOL, S_OK, QVariant(true)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.from.toString().toStdString());
        VARIANT source = fromQVariant(row.from);
        VARIANT target;
        EXPECT_EQ(VariantChangeType(target, source, row.to), row.result);
        // After a failed conversion only the result code is checked, not what the target holds.
        if (row.result == S_OK) {
            EXPECT_EQ(target.vt, row.to);
            EXPECT_EQ(toQVariant(target), row.expected);
        }
        // Both variants are cleared after a failure too, so that the count of live texts balances
        // at the end of the test.
        VariantClear(source);
        VariantClear(target);
    }
    VARIANT text = fromQVariant(QStringLiteral("copie"));
    VARIANT copy;
    ASSERT_EQ(VariantCopy(copy, text), S_OK);
    // The copy has a text of its own; with a shared pointer, clearing the source would leave the
    // copy unreadable.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    VariantClear(text);
    EXPECT_EQ(toQVariant(copy), QVariant(QStringLiteral("copie")));
    VariantClear(copy);
    EXPECT_EQ(liveTexts(), live);
}

// The registry file lies in a subfolder, "sous", that the fixture does not create, so the first
// registration has to make it.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setRegistryFile(file()); }
    // An empty name drops the test's file, so that no later test is left pointing into a deleted
    // folder.
    void TearDown() override { setRegistryFile({}); }
    QByteArray file() const { return QFile::encodeName(folder.filePath(QStringLiteral("sous/classes.reg"))); }

    TempFolder folder;
};

TEST_F(RegistryTest, EntriesAddedReplacedAndRemoved)
{
    EXPECT_FALSE(CLSIDFromProgID(QStringLiteral("Essai.A")));
    ASSERT_EQ(registerClass({QStringLiteral("Essai.A"), classA, "/chemin/libA.so"}), S_OK);
    // The byte E9 before a slash is not valid UTF-8, so a path decoded and encoded again as UTF-8
    // would come back changed.
    ASSERT_EQ(registerClass({QStringLiteral("Essai.B"), classB, "/chemin/caf\xE9/libB.so"}), S_OK);
    EXPECT_EQ(*CLSIDFromProgID(QStringLiteral("Essai.A")), classA);
    EXPECT_EQ(*libraryOfClass(classB), QByteArray("/chemin/caf\xE9/libB.so")) << "paths kept as bytes";

    // Registering again replaces; a line of another kind is kept.
    QFile raw(QString::fromLocal8Bit(file()));
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("Autre\tligne\n");
    // Closed before the next registration, so that the added line is on disk when the registry
    // file is rewritten.
    raw.close();
    ASSERT_EQ(registerClass({QStringLiteral("Essai.A"), classA, "/ailleurs/libA.so"}), S_OK);
    EXPECT_EQ(*libraryOfClass(classA), QByteArray("/ailleurs/libA.so"));

    ASSERT_EQ(unregisterClass(classA), S_OK);
    EXPECT_FALSE(CLSIDFromProgID(QStringLiteral("Essai.A")));
    EXPECT_FALSE(libraryOfClass(classA));
    EXPECT_TRUE(libraryOfClass(classB));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("Autre\tligne\n"));

    // A path holding a line break is refused, as the registry is kept as lines and the entry would
    // be split in two.
    EXPECT_EQ(registerClass({QStringLiteral("Essai.C"), classA, "/a\nb"}), E_INVALIDARG);
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenChangesNothing)
{
    // Its folder is a regular file.
    ASSERT_TRUE(testsupport::writeBytes(folder.filePath(QStringLiteral("fichier")), "x"));
    setRegistryFile(QFile::encodeName(folder.filePath(QStringLiteral("fichier/classes.reg"))));
    EXPECT_EQ(registerClass({QStringLiteral("Essai.A"), classA, "/chemin/libA.so"}), SELFREG_E_CLASS);
    // The lookup shows that a registration which could not be written is not remembered as an
    // entry either.
    EXPECT_FALSE(CLSIDFromProgID(QStringLiteral("Essai.A")));
}

TEST_F(RegistryTest, CreationFailures)
{
    // Starts as a non-null value, so that the check below proves a failed creation sets the
    // pointer to null.
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(QStringLiteral("Essai.Inconnu"), IID_IDispatch, &object), CO_E_CLASSSTRING);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(registerClass({QStringLiteral("Essai.A"), classA, QFile::encodeName(folder.filePath(QStringLiteral("absente.so")))}), S_OK);
    // A registered class whose file is missing is told apart from an unknown program id, which
    // gave CO_E_CLASSSTRING above.
    EXPECT_EQ(CoCreateInstance(QStringLiteral("Essai.A"), IID_IDispatch, &object), CO_E_DLLNOTFOUND);
    QString message;
    EXPECT_EQ(registerLibrary(QFile::encodeName(folder.filePath(QStringLiteral("absente.so"))), false, &message),
              CO_E_DLLNOTFOUND);
    EXPECT_FALSE(message.isEmpty());
}

// The built control library, registered in two registry files searched in order.
class FallbackTest : public ::testing::Test {
protected:
    // Both settings are cleared, since enregistrer sets the single file and creer the search path.
    void TearDown() override
    {
        setRegistrySearchPath({});
        setRegistryFile({});
    }

    QByteArray registry(const char *name) const { return QFile::encodeName(folder.filePath(QString::fromLatin1(name))); }

    // Registers the program id in registry `name` with `library` and `version`.
    void enregistrer(const char *name, const QByteArray &library, const QString &version)
    {
        // Writing goes to one file at a time, chosen here; creer then names both files for
        // reading, the user's first.
        setRegistryFile(registry(name));
        ASSERT_EQ(registerClass({QStringLiteral("KessaRamivue.Ramivue"), ramivue, library, version}), S_OK);
    }

    // Creates the control; its failure (if any) in `failure`.
    HRESULT creer(CreationFailure &failure)
    {
        setRegistrySearchPath({registry("utilisateur.reg"), registry("systeme.reg")});
        void *object = nullptr;
        const HRESULT result = CoCreateInstance(QStringLiteral("KessaRamivue.Ramivue"), IID_IDispatch, &object, &failure);
        // Callers only need the outcome, so the reference is given back at once. The pointer is
        // afterwards compared with null but not followed.
        if (object)
            static_cast<IDispatch *>(object)->Release();
        EXPECT_EQ(SUCCEEDED(result), object != nullptr);
        return result;
    }

    // {A4C2E7D1-3F6B-4A8E-B215-7C9D0E4F6A21}, the control's class.
    static constexpr GUID ramivue = {0xA4C2E7D1, 0x3F6B, 0x4A8E, {0xB2, 0x15, 0x7C, 0x9D, 0x0E, 0x4F, 0x6A, 0x21}};
    const QByteArray built = RAMIVUE_LIBRARY;
    TempFolder folder;
};

TEST_F(FallbackTest, ALibraryThatCannotBeLoadedOrIsAnotherVersionGivesWayToTheNextRegistry)
{
    // `alone` is the result expected while no second registry exists. The second row names the
    // registry file itself, which exists but is not a library; the third loads the real library
    // but registers it under a version that it does not have.
    const struct {
        const char *nom;
        QByteArray library;
        QString version;
        HRESULT alone;
    } cas[] = {
        {"library gone", QFile::encodeName(folder.filePath(QStringLiteral("partie/libRamivue.so"))), QString(), CO_E_DLLNOTFOUND},
        {"not a library", registry("utilisateur.reg"), QString(), CO_E_DLLNOTFOUND},
        {"another version", RAMIVUE_LIBRARY, QStringLiteral("9.9.9"), CO_E_ERRORINDLL},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        // Without this, the system registry left by the previous row would serve and hide the
        // failure expected first.
        QFile::remove(QString::fromLocal8Bit(registry("systeme.reg")));
        enregistrer("utilisateur.reg", c.library, c.version);
        CreationFailure failure;
        EXPECT_EQ(creer(failure), c.alone);
        EXPECT_EQ(failure.result, c.alone);
        EXPECT_EQ(failure.library, c.library);

        // The user's registry still holds the bad entry, so a success now can only come from the
        // second file.
        enregistrer("systeme.reg", built, QStringLiteral("2.3.0"));
        EXPECT_EQ(creer(failure), S_OK) << "the next registry's sound library serves";
    }
}

TEST_F(FallbackTest, TheFailureSaysWhatIsMissing)
{
    // The failures are built by hand as program id, result, library, expected version and found
    // version. The result selects the sentence. In the third row the byte E9 is not valid UTF-8,
    // yet the message has to show it as é.
    const struct {
        const char *nom;
        CreationFailure failure;
        QString reason;
    } cas[] = {
        {"not registered", {QStringLiteral("Essai.A"), CO_E_CLASSSTRING, {}, {}, {}},
         QStringLiteral("le composant « Essai.A » n'est pas inscrit dans le registre des classes")},
        {"no library", {QStringLiteral("Essai.A"), REGDB_E_CLASSNOTREG, {}, {}, {}},
         QStringLiteral("le composant « Essai.A » est inscrit sans sa bibliothèque")},
        {"library gone", {QStringLiteral("Essai.A"), CO_E_DLLNOTFOUND, "/opt/caf\xE9/libA.so", {}, {}},
         QStringLiteral("la bibliothèque « /opt/café/libA.so » du composant « Essai.A » est absente ou ne peut pas être chargée")},
        {"another version", {QStringLiteral("Essai.A"), CO_E_ERRORINDLL, "/opt/libA.so", QStringLiteral("2.3.0"), QStringLiteral("2.4.0")},
         QStringLiteral("la bibliothèque « /opt/libA.so » du composant « Essai.A » n'est pas celle qui a été inscrite "
                        "(version 2.3.0 attendue, 2.4.0 trouvée)")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const CreationError error(c.failure);
        // Number and description are the same for all the rows; only the reason tells them apart.
        EXPECT_EQ(error.number(), 429) << "callers of the component layer still see 429";
        EXPECT_EQ(error.description(), QStringLiteral("Un composant ActiveX ne peut pas créer un objet"));
        EXPECT_EQ(error.reason(), c.reason);
    }

    // The real registry path: a program id registered nowhere.
    CreationFailure failure;
    // Neither registry file was written in this test, so missing files count as holding no entry
    // and give no error of their own.
    EXPECT_EQ(creer(failure), CO_E_CLASSSTRING);
    EXPECT_EQ(failure.progId, QStringLiteral("KessaRamivue.Ramivue"));
}

} // namespace
