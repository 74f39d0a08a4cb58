#pragma once

#include <set>
#include <string>
#include <vector>

namespace guidetest {

// The first scene of the process: the ad manager (with its overlay) and the rate-us dialog,
// both kept across loads.
std::string bootScene();

// A guide scene "RobloxGuide0" with every editor field set, except those named in `unset`.
// Next and Prev are buttons bound to the pager; Final_scene_name is "RobloxFinal".
std::string guideScene(const std::vector<std::string>& tips,
                       const std::vector<std::string>& pictures,
                       const std::set<std::string>& unset = {});

// The final scene "RobloxFinal": camera, option images 1 to 3 (option4 unset), the consent window
// "Window" hidden, and the screen component on "Screen"; the fields named in `unset` are unset.
std::string finalScene(const std::set<std::string>& unset = {});

}  // namespace guidetest
