// What the web engine writes goes into a private folder that goes when the program ends: the
// program writes no files of its own, and a web page visited leaves nothing behind.
#pragma once

#include <string>
#include <vector>

namespace fw::detail {

// Keeps the graphics drivers' and Qt's shader caches from writing to disk. Call before the native
// application is made and before any thread starts.
void KeepShaderCachesOff();

// Points HOME and the XDG data and cache folders of this process at a new private folder (under
// the temporary folder), for the web engine, which writes there (its certificate database lands
// in $HOME/.pki). The folder is removed when the native application ends. Once only; call before
// the engine starts. The user's own folders are kept in the environment, so that every program
// started from here, a helper of the framework's own included, gets them back.
void UsePrivateHome();
// The private folder; empty while the user's own home is in use.
std::string PrivateHome();
// This process's environment as the user's: HOME and the XDG folders as they were.
std::vector<std::string> UserEnvironment();
// In a process started by one that uses a private home: takes back the user's folders.
void RestoreUserHome();

}  // namespace fw::detail
