// The folder a site is published to. A site is written into a fresh folder
// beside OUTDIR and renamed to OUTDIR only when every file is complete, so a
// failed run leaves no half-written site, and an earlier site in OUTDIR is
// replaced whole.
//
// The staging folder, `.OUTDIR.partial-XXXXXX` (OUTDIR's name cut so that
// the whole name fits a file name's 255 bytes), is locked while its run
// lives. A run that was killed outright leaves it behind; the next run for
// the same OUTDIR removes it when it is provably such a folder: ours
// (owned by this user, holding only a site's files), unlocked, and
// untouched for a minute.
#pragma once

#include <string>
#include <string_view>

namespace html {

struct SiteFolder {
  std::string target;   // OUTDIR, resolved when it exists
  bool replaces = false;  // OUTDIR holds an earlier site (or is an empty folder)
  std::string staging;  // the folder being written; empty when none
  int staging_lock = -1;  // the staging folder, open and locked while it is ours
  std::string error;    // the first failure, as the user reads it
};

/// True for the names of the files that a site is made of.
bool IsSiteFileName(std::string_view name);

/// Checks OUTDIR (a new name, an empty folder or an earlier site) and makes
/// the staging folder beside it.
bool OpenSiteFolder(SiteFolder& folder, const std::string& outdir);

// One file of the staging folder, written in pieces.
struct SiteFile {
  int fd = -1;
  std::string path;
};

bool CreateSiteFile(SiteFolder& folder, std::string_view name, SiteFile& file);
bool WriteSiteFile(SiteFolder& folder, SiteFile& file, std::string_view bytes);
bool CloseSiteFile(SiteFolder& folder, SiteFile& file);

/// Makes the new file `name` in the open folder `dir_fd` (whose path is
/// `dir`) holding `bytes`; false with `error` set when that fails. Shares
/// nothing, so any thread may call it.
bool WriteFileAt(int dir_fd, const std::string& dir, std::string_view name,
                 std::string_view bytes, std::string& error);

/// Moves the staging folder to OUTDIR, removing the earlier site.
bool PublishSiteFolder(SiteFolder& folder);
/// Removes the staging folder and what it holds (after a failure).
void DropSiteFolder(SiteFolder& folder);

}  // namespace html
