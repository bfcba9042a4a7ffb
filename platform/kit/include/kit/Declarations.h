// The declaration texts of the kit operations, as plug-ins publish them.
#pragma once

namespace kit::decl {

inline constexpr const char* kCPUSpeed = "SystemInformationMBS.CPUSpeed as double";
inline constexpr const char* kPhysicalRAM = "SystemInformationMBS.PhysicalRAM as double";
inline constexpr const char* kMacVRAMSize = "SystemInformationMBS.MacVRAMSize as Int64";
inline constexpr const char* kMacModel = "SystemInformationMBS.MacModel as string";
inline constexpr const char* kVolumeSizeKB = "FolderItem.VolumeSizeKBMBS as Int64";
inline constexpr const char* kVolumeFreeSizeKB = "FolderItem.VolumeFreeSizeKBMBS as Int64";
inline constexpr const char* kSystemControlNameToMIB = "SystemControlNameToMIBMBS(name as string) as memoryblock";
inline constexpr const char* kSystemControl = "SystemControlMBS(mib as memoryblock) as memoryblock";
inline constexpr const char* kOpenCLAllDevices = "OpenCLMBS.AllDevices(DeviceType as Int64) as CLDeviceMBS()";
inline constexpr const char* kFindApplicationForInfo =
    "LaunchServicesFindApplicationForInfoMBS(Creator as string, BundleID as string, Name as string) as folderitem";

inline constexpr const char* kNewCFURLMBSFile = "NewCFURLMBSFile(file as folderitem) as CFURLMBS";
inline constexpr const char* kCreateBundleFromURL = "CreateBundleMBS(url as CFURLMBS) as CFBundleMBS";
inline constexpr const char* kCreateBundleFromFile = "CreateBundleMBS(file as folderitem) as CFBundleMBS";
inline constexpr const char* kBundleIdentifier = "CFBundleMBS.Identifier as CFStringMBS";
inline constexpr const char* kBundleExecutableFile = "CFBundleMBS.ExecutableFile as CFURLMBS";
inline constexpr const char* kStringStr = "CFStringMBS.str as string";
inline constexpr const char* kURLFile = "CFURLMBS.File as folderitem";
inline constexpr const char* kUnixpath = "FolderItem.UnixpathMBS as string";
inline constexpr const char* kDisplayPath = "FolderItem.DisplayPathMBS(delimiter as string) as string";
inline constexpr const char* kIcon = "FolderItem.IconMBS(width as integer, WindowsFlags as integer) as picture";
inline constexpr const char* kSelectFile = "NSWorkspaceMBS.selectFile(file as folderitem) as boolean";

inline constexpr const char* kUpdaterLoadFramework = "SUUpdaterMBS.LoadFramework(file as folderitem) as boolean";
inline constexpr const char* kUpdaterConstructor = "SUUpdaterMBS.Constructor";
inline constexpr const char* kUpdaterCheckInBackground = "SUUpdaterMBS.checkForUpdatesInBackground";
inline constexpr const char* kUpdaterCheck = "SUUpdaterMBS.checkForUpdates";
inline constexpr const char* kBugReporterInit = "BugReporter.init";
inline constexpr const char* kBugReporterUnhandledException =
    "BugReporter.UnhandledException(error as RuntimeException, context as string) as boolean";

}  // namespace kit::decl
