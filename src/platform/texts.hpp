// User-facing texts that name something of the desktop platform. Kept in one
// table so the Linux wording is easy to see and to change.
#pragma once

namespace qb::texts {

inline constexpr const char* kSignInUnreadable = "The saved sign-in could not be read on this user account.";
inline constexpr const char* kSignInUnprotectable =
    "The system keyring could not protect the saved sign-in on this device.";
// The keyring that keeps the saved sign-in's key is locked or not running.
// Not a reason to forget the saved sign-in: it works again once the keyring does.
inline constexpr const char* kKeyringLocked = "The system keyring is locked. Unlock it, then try again.";
inline constexpr const char* kKeyringUnavailable = "The system keyring is not available right now: ";
// The removal list's note on the web view's data folder (the Windows text adds
// what Windows keeps locked; nothing is kept locked here).
inline constexpr const char* kWebDataNote = "Window settings and cached data. Personal values in it are wiped when you erase.";
// The program that removes an installed copy, looked for beside the program.
inline constexpr const char* kUninstallerName = "uninstall";
inline constexpr const char* kNoOcrLanguage =
    "No OCR language is installed on this computer (install the Tesseract English language data, package "
    "tesseract-ocr-eng). Text extraction is unavailable.";
inline constexpr const char* kQuickLookMacOnly = "Quick Look is only available on macOS.";
inline constexpr const char* kShareMacOnly = "The share sheet is only available on macOS.";
inline constexpr const char* kDragOutMacOnly = "Dragging out is only available on macOS.";
// The program that shows a folder in the user's file manager.
inline constexpr const char* kFolderOpener = "xdg-open";

}  // namespace qb::texts
