#include "html/site_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace html {

namespace {

bool Fail(SiteFolder& folder, const std::string& what, int error) {
  if (folder.error.empty()) folder.error = what + ": " + std::strerror(error);
  return false;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Parent folder and last name of a path without trailing slashes.
void SplitPath(const std::string& path, std::string& parent, std::string& base) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    parent = ".";
    base = path;
  } else {
    parent = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The names in a folder, or false when it cannot be listed.
bool ListFolder(const std::string& path, std::vector<std::string>& names, int& error) {
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    error = errno;
    return false;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

constexpr std::size_t kNameMax = 255;  // bytes of one name in a path
constexpr std::string_view kStagingKind = "partial";
constexpr std::string_view kUniqueSuffix = "XXXXXX";  // mkdtemp's
// A staging folder whose run is gone is removed only after this long
// untouched, so that one just made, not yet locked, is never taken for one.
constexpr std::time_t kStaleSeconds = 60;

// `.base.KIND-` with `base` cut (not inside a UTF-8 character) so that the
// name with mkdtemp's six letters fits kNameMax.
std::string NameBeside(const std::string& base, std::string_view kind) {
  std::size_t room = kNameMax - (1 + 1 + kind.size() + 1 + kUniqueSuffix.size());
  std::size_t cut = std::min(base.size(), room);
  while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
  return "." + base.substr(0, cut) + "." + std::string(kind) + "-";
}

// Makes a fresh folder `parent/.base.KIND-XXXXXX`.
bool MakeFolderBeside(SiteFolder& folder, const std::string& parent, const std::string& base,
                      std::string_view kind, std::string& made) {
  std::string pattern = parent + "/" + NameBeside(base, kind) + std::string(kUniqueSuffix);
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    return Fail(folder, "cannot make a folder in " + parent + " beside " + base, errno);
  }
  made = buffer.data();
  return true;
}

void RemoveFolder(const std::string& path) {
  std::vector<std::string> names;
  int error = 0;
  if (ListFolder(path, names, error)) {
    for (const std::string& name : names) unlink((path + "/" + name).c_str());
  }
  rmdir(path.c_str());
}

// The names in the open folder `fd` (which stays open).
std::vector<std::string> ListOpenFolder(int fd) {
  std::vector<std::string> names;
  int copy = dup(fd);
  DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!dir) {
    if (copy >= 0) close(copy);
    return names;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Whether `name` in the folder `dir_fd` is a staging folder that no run
// holds: owned by this user, untouched for kStaleSeconds, unlocked (the
// lock, taken here, is held on `folder_fd`), holding nothing but a site's
// files, which `files` gets.
bool IsStaleStaging(int dir_fd, const std::string& name, int& folder_fd,
                    std::vector<std::string>& files) {
  folder_fd = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_fd < 0) return false;
  struct stat info;
  if (fstat(folder_fd, &info) != 0 || info.st_uid != geteuid() ||
      info.st_mtime > std::time(nullptr) - kStaleSeconds || flock(folder_fd, LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  files = ListOpenFolder(folder_fd);
  for (const std::string& file : files) {
    struct stat file_info;
    if (!IsSiteFileName(file) || fstatat(folder_fd, file.c_str(), &file_info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file_info.st_mode)) {
      return false;
    }
  }
  return true;
}

// Removes what killed runs for `parent/base` left behind. Anything that is
// not provably such a folder stays, and a failure is no failure of the run.
void SweepStaleStaging(const std::string& parent, const std::string& base) {
  std::string prefix = NameBeside(base, kStagingKind);
  int dir_fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  for (const std::string& name : ListOpenFolder(dir_fd)) {
    if (name.size() != prefix.size() + kUniqueSuffix.size() || !name.starts_with(prefix)) continue;
    int folder_fd = -1;
    std::vector<std::string> files;
    if (IsStaleStaging(dir_fd, name, folder_fd, files)) {
      for (const std::string& file : files) unlinkat(folder_fd, file.c_str(), 0);
      unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR);
    }
    if (folder_fd >= 0) close(folder_fd);
  }
  close(dir_fd);
}

// Holds the new staging folder locked while the run lives, so that no
// other run takes it for a stale one. Where the file system has no locks
// the run goes on without (its writes keep the folder from looking stale).
void LockStaging(SiteFolder& folder) {
  folder.staging_lock = open(folder.staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder.staging_lock >= 0) flock(folder.staging_lock, LOCK_EX | LOCK_NB);
}

void UnlockStaging(SiteFolder& folder) {
  if (folder.staging_lock >= 0) close(folder.staging_lock);
  folder.staging_lock = -1;
}

// 0, or the error that stopped the writing.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

mode_t FolderMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0777 & ~mask;
}

}  // namespace

bool IsSiteFileName(std::string_view name) {
  if (name == "index.html" || name == "search.html" || name == "search-data.js" ||
      name == "help.css" || name == "help.js") {
    return true;
  }
  constexpr std::string_view kPrefix = "topic-", kSuffix = ".html";
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix) &&
         AllDigits(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()));
}

bool OpenSiteFolder(SiteFolder& folder, const std::string& outdir) {
  std::string path = WithoutTrailingSlashes(outdir);
  if (path.empty()) {
    folder.error = "the output folder has no name";
    return false;
  }
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      folder.error = path + " exists and is not a folder";
      return false;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return Fail(folder, "cannot resolve " + path, errno);
    path = resolved;
    std::free(resolved);
    std::vector<std::string> names;
    int error = 0;
    if (!ListFolder(path, names, error)) return Fail(folder, "cannot list " + path, error);
    for (const std::string& name : names) {
      if (!IsSiteFileName(name) || !IsRegularFile(path + "/" + name)) {
        folder.error = path + " holds " + name +
                       ", which is not part of a help site; give a new or empty folder";
        return false;
      }
    }
    folder.replaces = true;
  } else if (errno != ENOENT) {
    return Fail(folder, "cannot use " + path, errno);
  }
  if (path == "/") {
    folder.error = "the root folder cannot hold a site";
    return false;
  }
  folder.target = path;
  std::string parent, base;
  SplitPath(path, parent, base);
  SweepStaleStaging(parent, base);
  if (!MakeFolderBeside(folder, parent, base, kStagingKind, folder.staging)) return false;
  LockStaging(folder);
  return true;
}

bool CreateSiteFile(SiteFolder& folder, std::string_view name, SiteFile& file) {
  file.path = folder.staging + "/" + std::string(name);
  file.fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file.fd < 0) return Fail(folder, "cannot create " + file.path, errno);
  return true;
}

bool WriteSiteFile(SiteFolder& folder, SiteFile& file, std::string_view bytes) {
  int error = WriteAll(file.fd, bytes);
  if (error != 0) return Fail(folder, "cannot write " + file.path, error);
  return true;
}

bool CloseSiteFile(SiteFolder& folder, SiteFile& file) {
  if (file.fd < 0) return true;
  int result = close(file.fd);
  file.fd = -1;
  if (result != 0) return Fail(folder, "cannot write " + file.path, errno);
  return true;
}

bool WriteFileAt(int dir_fd, const std::string& dir, std::string_view name,
                 std::string_view bytes, std::string& error) {
  std::string name_text(name);
  int fd = openat(dir_fd, name_text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot create " + dir + "/" + name_text + ": " + std::strerror(errno);
    return false;
  }
  int failure = WriteAll(fd, bytes);
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    error = "cannot write " + dir + "/" + name_text + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

bool PublishSiteFolder(SiteFolder& folder) {
  // mkdtemp makes a private folder; a site is for everyone the umask allows.
  if (chmod(folder.staging.c_str(), FolderMode()) != 0) {
    return Fail(folder, "cannot open " + folder.staging + " to readers", errno);
  }
  struct stat info;
  bool exists = stat(folder.target.c_str(), &info) == 0;
  if (!exists || !folder.replaces) {
    if (rename(folder.staging.c_str(), folder.target.c_str()) != 0) {
      return Fail(folder, "cannot rename " + folder.staging + " to " + folder.target, errno);
    }
    folder.staging.clear();
    UnlockStaging(folder);
    return true;
  }
  // Swap in one step where the file system can; else move the old site aside.
  if (renameat2(AT_FDCWD, folder.staging.c_str(), AT_FDCWD, folder.target.c_str(),
                RENAME_EXCHANGE) == 0) {
    RemoveFolder(folder.staging);
    folder.staging.clear();
    UnlockStaging(folder);
    return true;
  }
  std::string parent, base, old;
  SplitPath(folder.target, parent, base);
  if (!MakeFolderBeside(folder, parent, base, "old", old)) return false;
  if (rename(folder.target.c_str(), old.c_str()) != 0) {
    int error = errno;
    rmdir(old.c_str());
    return Fail(folder, "cannot move the earlier site " + folder.target + " aside", error);
  }
  if (rename(folder.staging.c_str(), folder.target.c_str()) != 0) {
    int error = errno;
    rename(old.c_str(), folder.target.c_str());
    return Fail(folder, "cannot rename " + folder.staging + " to " + folder.target, error);
  }
  RemoveFolder(old);
  folder.staging.clear();
  UnlockStaging(folder);
  return true;
}

void DropSiteFolder(SiteFolder& folder) {
  if (!folder.staging.empty()) RemoveFolder(folder.staging);
  folder.staging.clear();
  UnlockStaging(folder);
}

}  // namespace html
