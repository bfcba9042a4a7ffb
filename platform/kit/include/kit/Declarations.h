// The kit operations: each one's declaration text, as plug-ins publish it, together with the C++
// type of its entry point. The program calls an operation through its declaration and a plug-in
// exports it through the same one, so that a call and an export of different types do not compile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Binding.h"

namespace fw {
class FolderItem;
class MemoryBlock;
class Picture;
}  // namespace fw

namespace kit {

class CLDeviceMBS;

template <class Signature>
struct Decl;

template <class Result, class... Args>
struct Decl<Result(Args...)> {
  using Entry = Result (*)(Args...);

  const char* text;

  // Calls the entry point bound to the declaration; raises RuntimeException naming it when none is.
  Result operator()(Args... args) const { return EntryAs<Entry>(text)(static_cast<Args>(args)...); }
};

// A plug-in's export of an entry point under its declaration: the entry must have the declared type.
template <class Signature>
KitExport Export(const Decl<Signature>& declaration, typename Decl<Signature>::Entry entry) {
  return {declaration.text, reinterpret_cast<void*>(entry)};
}

// Binding by declaration: the same as by its text, and an entry bound directly must have its type.
template <class Signature>
void Bind(const Decl<Signature>& declaration) {
  Bind(std::string(declaration.text));
}

template <class Signature>
void BindEntry(const Decl<Signature>& declaration, typename Decl<Signature>::Entry entry) {
  BindEntry(declaration.text, reinterpret_cast<void*>(entry));
}

namespace decl {

using Handle = fw::Ref<fw::Object>;  // a Core Foundation object of the kit (URL, bundle, string)
using File = fw::Ref<fw::FolderItem>;

inline constexpr Decl<double()> kCPUSpeed{"SystemInformationMBS.CPUSpeed as double"};
inline constexpr Decl<double()> kPhysicalRAM{"SystemInformationMBS.PhysicalRAM as double"};
inline constexpr Decl<int64_t()> kMacVRAMSize{"SystemInformationMBS.MacVRAMSize as Int64"};
inline constexpr Decl<std::string()> kMacModel{"SystemInformationMBS.MacModel as string"};
inline constexpr Decl<int64_t(const fw::FolderItem&)> kVolumeSizeKB{"FolderItem.VolumeSizeKBMBS as Int64"};
inline constexpr Decl<int64_t(const fw::FolderItem&)> kVolumeFreeSizeKB{"FolderItem.VolumeFreeSizeKBMBS as Int64"};
inline constexpr Decl<fw::Ref<fw::MemoryBlock>(const std::string&)> kSystemControlNameToMIB{
    "SystemControlNameToMIBMBS(name as string) as memoryblock"};
inline constexpr Decl<fw::Ref<fw::MemoryBlock>(const fw::Ref<fw::MemoryBlock>&)> kSystemControl{
    "SystemControlMBS(mib as memoryblock) as memoryblock"};
inline constexpr Decl<std::vector<fw::Ref<CLDeviceMBS>>(int64_t)> kOpenCLAllDevices{
    "OpenCLMBS.AllDevices(DeviceType as Int64) as CLDeviceMBS()"};
inline constexpr Decl<File(const std::string&, const std::string&, const std::string&)> kFindApplicationForInfo{
    "LaunchServicesFindApplicationForInfoMBS(Creator as string, BundleID as string, Name as string) as folderitem"};

inline constexpr Decl<Handle(const File&)> kNewCFURLMBSFile{"NewCFURLMBSFile(file as folderitem) as CFURLMBS"};
inline constexpr Decl<Handle(const Handle&)> kCreateBundleFromURL{"CreateBundleMBS(url as CFURLMBS) as CFBundleMBS"};
inline constexpr Decl<Handle(const File&)> kCreateBundleFromFile{"CreateBundleMBS(file as folderitem) as CFBundleMBS"};
inline constexpr Decl<Handle(const Handle&)> kBundleIdentifier{"CFBundleMBS.Identifier as CFStringMBS"};
inline constexpr Decl<Handle(const Handle&)> kBundleExecutableFile{"CFBundleMBS.ExecutableFile as CFURLMBS"};
inline constexpr Decl<std::string(const Handle&)> kStringStr{"CFStringMBS.str as string"};
inline constexpr Decl<File(const Handle&)> kURLFile{"CFURLMBS.File as folderitem"};
inline constexpr Decl<std::string(const fw::FolderItem&)> kUnixpath{"FolderItem.UnixpathMBS as string"};
inline constexpr Decl<std::string(const fw::FolderItem&, const std::string&)> kDisplayPath{
    "FolderItem.DisplayPathMBS(delimiter as string) as string"};
inline constexpr Decl<fw::Ref<fw::Picture>(const fw::FolderItem&, int, int)> kIcon{
    "FolderItem.IconMBS(width as integer, WindowsFlags as integer) as picture"};
inline constexpr Decl<bool(const File&)> kSelectFile{"NSWorkspaceMBS.selectFile(file as folderitem) as boolean"};

inline constexpr Decl<bool(const File&)> kUpdaterLoadFramework{"SUUpdaterMBS.LoadFramework(file as folderitem) as boolean"};
inline constexpr Decl<Handle()> kUpdaterConstructor{"SUUpdaterMBS.Constructor"};
inline constexpr Decl<void(const Handle&)> kUpdaterCheckInBackground{"SUUpdaterMBS.checkForUpdatesInBackground"};
inline constexpr Decl<void(const Handle&)> kUpdaterCheck{"SUUpdaterMBS.checkForUpdates"};
inline constexpr Decl<void()> kBugReporterInit{"BugReporter.init"};
inline constexpr Decl<bool(const fw::RuntimeException&, const std::string&)> kBugReporterUnhandledException{
    "BugReporter.UnhandledException(error as RuntimeException, context as string) as boolean"};

}  // namespace decl

}  // namespace kit
