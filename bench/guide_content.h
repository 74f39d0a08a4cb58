#pragma once

#include <filesystem>

namespace bench {

// A copy of the default app's content under `folder` whose guide has `pages` tips, each with its
// own text and one of the guide's pictures in turn. Answers the copy's folder.
std::filesystem::path guideContentOfPages(const std::filesystem::path& content,
                                          const std::filesystem::path& folder, int pages);

}  // namespace bench
