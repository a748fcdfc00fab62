#pragma once

#include <cstddef>
#include <cstdint>

// Types and constants shared by the shell namespace and its callers. The names follow the
// shell calls the folder tree was designed against; their layouts are this platform's own
// (pointer-sized where an address is held).
namespace shell {

// An item identifier list: a run of items, each starting with its 16-bit little-endian byte
// count (the two count bytes included), ended by a count of 0. The same type addresses an
// item inside a list. Lists are blocks of the shell allocator; the null address is no list.
using ItemList = std::uint8_t *;
using ConstItemList = const std::uint8_t *;

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_PATH_NOT_FOUND = static_cast<HRESULT>(0x80070003);

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

// Window handles are pointer-sized; the shell never shows a window, so owners are only passed.
using WindowHandle = std::uintptr_t;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID &, const GUID &) = default;
};

// Special-folder numbers understood by SHGetSpecialFolderLocation.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_DRIVES = 17;
constexpr int CSIDL_NETWORK = 18;
constexpr int CSIDL_WINDOWS = 36;
constexpr int CSIDL_SYSTEM = 37;
constexpr int CSIDL_PROGRAM_FILES = 38;

// EnumObjects flags.
constexpr std::uint32_t SHCONTF_FOLDERS = 0x20;
constexpr std::uint32_t SHCONTF_NONFOLDERS = 0x40;
constexpr std::uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// GetAttributesOf flags.
constexpr std::uint32_t SFGAO_SHARE = 0x00020000;
constexpr std::uint32_t SFGAO_FOLDER = 0x20000000;
constexpr std::uint32_t SFGAO_FILESYSTEM = 0x40000000;
constexpr std::uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// GetDisplayNameOf flags.
constexpr std::uint32_t SHGDN_NORMAL = 0;
constexpr std::uint32_t SHGDN_INFOLDER = 1;

// SHGetFileInfoA flags.
constexpr std::uint32_t SHGFI_SMALLICON = 0x1;
constexpr std::uint32_t SHGFI_OPENICON = 0x2;
constexpr std::uint32_t SHGFI_PIDL = 0x8;
constexpr std::uint32_t SHGFI_SYSICONINDEX = 0x4000;

// The longest path SHGetPathFromIDListA writes, NUL included: Linux paths reach PATH_MAX.
constexpr std::size_t MAX_PATH = 4096;

// A display name in one of three forms, told apart by uType.
constexpr std::uint32_t STRRET_WSTR = 0;   // pOleStr: UTF-16, released with CoTaskMemFree
constexpr std::uint32_t STRRET_OFFSET = 1; // uOffset: byte offset of a NUL-ended name in the item
constexpr std::uint32_t STRRET_CSTR = 2;   // cStr: NUL-ended name held in the record

struct STRRET {
    std::uint32_t uType;
    union {
        char16_t *pOleStr;
        std::uint32_t uOffset;
        char cStr[260];
    };
};

// What SHGetFileInfoA answers. Only iIcon is filled: the folder tree asks for icon indexes.
struct SHFILEINFO {
    void *hIcon = nullptr;
    int iIcon = 0;
    std::uint32_t dwAttributes = 0;
    char szDisplayName[260] = {};
    char szTypeName[80] = {};
};

} // namespace shell
