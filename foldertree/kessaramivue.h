#pragma once

#include "platform/com/dispatch.h"

#include <QString>

#include <vector>

// The type description of the library: its class, the class's dispatch interface and event
// interface, and the enumeration of the tree's root folders.
namespace KessaRamivue {

// {5B0F6C1E-8A3D-4E27-9C41-2D7E6A1B3F58}
inline constexpr com::GUID LIBID = {0x5B0F6C1E, 0x8A3D, 0x4E27, {0x9C, 0x41, 0x2D, 0x7E, 0x6A, 0x1B, 0x3F, 0x58}};
// {A4C2E7D1-3F6B-4A8E-B215-7C9D0E4F6A21}
inline constexpr com::GUID CLSID_Ramivue = {0xA4C2E7D1, 0x3F6B, 0x4A8E, {0xB2, 0x15, 0x7C, 0x9D, 0x0E, 0x4F, 0x6A, 0x21}};
// {A4C2E7D2-3F6B-4A8E-B215-7C9D0E4F6A21}
inline constexpr com::GUID DIID_Ramivue = {0xA4C2E7D2, 0x3F6B, 0x4A8E, {0xB2, 0x15, 0x7C, 0x9D, 0x0E, 0x4F, 0x6A, 0x21}};
// {A4C2E7D3-3F6B-4A8E-B215-7C9D0E4F6A21}
inline constexpr com::GUID DIID_RamivueEvents = {0xA4C2E7D3, 0x3F6B, 0x4A8E, {0xB2, 0x15, 0x7C, 0x9D, 0x0E, 0x4F, 0x6A, 0x21}};

inline const QString ProgId = QStringLiteral("KessaRamivue.Ramivue");
inline const QString LibraryName = QStringLiteral("KessaRamivue");

// The dispatch interface.
constexpr com::DISPID DISPID_Root = 0x68030000;
constexpr com::DISPID DISPID_Chemin = 0x68030001;
constexpr com::DISPID DISPID_ExpandNode = 0x60030008;
constexpr com::DISPID DISPID_InitTree = 0x6003000A;

// The event interface.
constexpr com::DISPID DISPID_Click = 1;
constexpr com::DISPID DISPID_Change = 2;

// The root folders: each value is the shell's special-folder number.
enum TypeRoot : std::int32_t {
    Bureau = 0,
    PosteDeTravail = 17,
    Windows = 36,
    System32 = 37,
    ProgramFiles = 38,
    MesDocuments = 5,
    Reseau = 18,
};

struct Member {
    QString name;
    com::DISPID id;
};

// The members of each interface and the values of TypeRoot, by name.
const std::vector<Member> &dispatchMembers();
const std::vector<Member> &eventMembers();
const std::vector<Member> &typeRootValues();

} // namespace KessaRamivue
