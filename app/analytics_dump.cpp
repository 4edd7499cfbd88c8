/*
 * Prints the data folder's path, the upload state read from the settings and the event queue,
 * working straight from the files on disk with no World. The folders are chosen first, then each
 * store is opened if its file exists, and one call writes the state and the queue to the stream.
 */
#include "app/analytics_dump.h"

#include <filesystem>
#include <ostream>

#include "app/game_app.h"
#include "app/user_folders.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "game/analytics/analytics_upload.h"
#include "game/shell/settings_keys.h"
#include "packages/analytics/event_queue.h"

namespace tf::app {

int DumpAnalytics(const Options& options, std::ostream& out, std::ostream& err) {
  const UserFolders folders = ChooseUserFolders(options);
  const DataFolderChoice& choice = folders.data;
  if (choice.path.empty() || folders.config.path.empty()) {
    err << "tidefang: no data folder (set --data-dir, TIDEFANG_DATA_DIR or HOME)\n";
    return 2;
  }
  // Only files that are there are opened: a dump of a folder the game never used stays empty.
  std::error_code ec;
  SettingsStore store;
  const std::filesystem::path settingsFile = SettingsFileIn(choice.path, folders.config.path);
  // With ec passed, a failed check counts as no file instead of throwing; the store then goes
  // unopened into the same dump call below.
  if (std::filesystem::is_regular_file(settingsFile, ec)) store.Open(settingsFile);
  analytics::EventQueue queue;
  const std::filesystem::path queueFile = choice.path / analytics::EventQueue::kFileName;
  if (std::filesystem::is_regular_file(queueFile, ec)) queue.Open(queueFile);

  out << "data folder: " << choice.path.string() << "\n";
  game::WriteAnalyticsDump(out, game::ReadAnalyticsUploadState(game::Settings(&store)), queue);
  out.flush();
  return 0;
}

}  // namespace tf::app
