#include "platform/dos.h"

// Placeholder until the drive-mapped file layer lands: every operation fails
// with "device unavailable".

namespace vd {

DriveMap DriveMap::Default(const std::string& startDirectory) {
  DriveMap map;
  map.Set('C', startDirectory);
  map.Set('Z', "/");
  return map;
}
void DriveMap::Set(char letter, std::string hostDirectory) {
  roots_[letter] = std::move(hostDirectory);
}
void DriveMap::Remove(char letter) {
  roots_.erase(letter);
}
std::optional<std::string> DriveMap::HostRoot(char letter) const {
  auto it = roots_.find(letter);
  if (it == roots_.end()) return std::nullopt;
  return it->second;
}

Dos::Dos(DriveMap drives) : drives_(std::move(drives)) {}
bool Dos::FileExists(std::string_view) {
  lastError_ = 68;
  return false;
}
int Dos::CountFiles(std::string_view) {
  lastError_ = 68;
  return 0;
}
std::vector<std::string> Dos::ReadFileNames(std::string_view, size_t) {
  lastError_ = 68;
  return {};
}
std::optional<DosFileInfo> Dos::GetFileInfo(std::string_view) {
  lastError_ = 68;
  return std::nullopt;
}
bool Dos::SetCurrentDrive(char) {
  lastError_ = 68;
  return false;
}
std::string Dos::CurrentDirectory(char) const {
  return "\\";
}
bool Dos::ChangeDirectory(std::string_view) {
  lastError_ = 68;
  return false;
}
int Dos::FileOpen(std::string_view) {
  lastError_ = 68;
  return 0;
}
int Dos::FileCreate(std::string_view) {
  lastError_ = 68;
  return 0;
}
int Dos::FileAppend(std::string_view) {
  lastError_ = 68;
  return 0;
}
bool Dos::FileClose(int) {
  lastError_ = 68;
  return false;
}
void Dos::CloseAll() {}
int64_t Dos::FileSize(int) {
  lastError_ = 68;
  return 0;
}
int64_t Dos::FileReadBlock(int, void*, int64_t) {
  lastError_ = 68;
  return 0;
}
bool Dos::FileWriteBlock(int, const void*, int64_t) {
  lastError_ = 68;
  return false;
}
bool Dos::FileFlush(int) {
  lastError_ = 68;
  return false;
}
bool Dos::DeleteFile(std::string_view) {
  lastError_ = 68;
  return false;
}
bool Dos::RenameFile(std::string_view, std::string_view) {
  lastError_ = 68;
  return false;
}
bool Dos::MakeDirectory(std::string_view) {
  lastError_ = 68;
  return false;
}
std::optional<std::string> Dos::ReadWholeFile(std::string_view) {
  lastError_ = 68;
  return std::nullopt;
}
bool Dos::WriteFileAtomic(std::string_view, std::string_view) {
  lastError_ = 68;
  return false;
}
std::optional<std::string> Dos::HostPath(std::string_view) {
  lastError_ = 68;
  return std::nullopt;
}
std::string Dos::FullDosName(std::string_view name) const {
  return std::string(name);
}
int DosErrorFromErrno(int) {
  return 57;
}

}  // namespace vd
