/*
 * Builds the scene files of the guide tests as JSON text: one with the ad and rating objects, one
 * for the guide and one for its final screen. Objects refer to each other by name, so a name used
 * in a component's fields or a button's target must match an object in the same scene. The guide
 * and final scenes take a set of field names to leave null, which lets a test run a component with
 * references missing.
 */
#include "guide_scenes.h"

#include <nlohmann/json.hpp>

namespace guidetest {

using nlohmann::json;

namespace {

// An empty picture leaves the key out altogether instead of writing an empty string.
json image(const std::string& name, const std::string& picture = "") {
  json o = {{"name", name}, {"image", {{"color", "#FFFFFFFF"}}}};
  if (!picture.empty()) o["image"]["picture"] = picture;
  return o;
}

// The button carries a single click entry, which names the operation to call on a component of the
// target object. The Next button below, for example, calls NextButton on the RobloxGuideContoller
// of Guide.
json button(const std::string& name, const std::string& target, const std::string& component,
            const std::string& operation) {
  return {{"name", name},
          {"button",
           {{"interactable", true},
            {"onClick",
             json::array(
                 {{{"object", target}, {"component", component}, {"operation", operation}}})}}}};
}

}  // namespace

std::string bootScene() {
  // json::array is spelled out because the library turns a plain brace list into an object when
  // each element is a pair that starts with a string.
  json ads = {
      {"name", "Ads"},
      {"components", json::array({{{"type", "AllAds"}}})},
      {"children",
       json::array({{{"name", "Canvas"},
                     {"children", json::array({{{"name", "Overlay"}, {"active", false}}})}}})}};
  json rateUs = {
      {"name", "RateUs"},
      {"components", json::array({{{"type", "RateUsController"}}})},
      {"children",
       json::array({{{"name", "Canvas"},
                     {"children", json::array({{{"name", "Panel"}, {"active", false}}})}}})}};
  return json::array({ads, rateUs}).dump();
}

std::string guideScene(const std::vector<std::string>& tips,
                       const std::vector<std::string>& pictures,
                       const std::set<std::string>& unset) {
  // Each key is a component field and each value the name of an object below, except for the scene
  // name, the tips and the pictures. option2 is null from the start, and no Opt2 object is built
  // here.
  json fields = {{"Maincam", "Cam"},
                 {"top_panel", "Top"},
                 {"content_panel", "Content"},
                 {"scroll_bar", "Bar"},
                 {"scroll_handler", "Handle"},
                 {"option1", "Opt1"},
                 {"option2", nullptr},
                 {"Final_scene_name", "RobloxFinal"},
                 {"NextBtn", "Next"},
                 {"PrevBtn", "Prev"},
                 {"tip", "Title"},
                 {"ContentText", "Body"},
                 {"GuideImage", "Picture"},
                 {"Tips", tips},
                 {"GuideImages", pictures}};
  // Must run before the fields are copied into the Guide object. A name that is not among the
  // fields adds a new null key, so a misspelt one leaves the intended reference set.
  for (const auto& name : unset)
    fields[name] = nullptr;

  json objects = json::array();
  objects.push_back({{"name", "Cam"}, {"camera", {{"background", "#000000FF"}}}});
  for (const char* name : {"Top", "Content", "Bar", "Handle", "Opt1"})
    objects.push_back(image(name));
  // Title, Body and Picture hold values of their own, so a test can tell whether the guide has
  // replaced them.
  objects.push_back({{"name", "Title"}, {"text", {{"text", "scene title"}}}});
  objects.push_back({{"name", "Body"}, {"text", {{"text", "scene text"}}}});
  objects.push_back(image("Picture", "scene-picture"));
  objects.push_back(button("Prev", "Guide", "RobloxGuideContoller", "PrevButton"));
  objects.push_back(button("Next", "Guide", "RobloxGuideContoller", "NextButton"));
  objects.push_back(
      {{"name", "Guide"},
       {"components", json::array({{{"type", "RobloxGuideContoller"}, {"fields", fields}}})}});
  return objects.dump();
}

std::string finalScene(const std::set<std::string>& unset) {
  // option4 is null although an Opt4 object exists, so no field here refers to that object.
  json fields = {{"Maincam", "Cam"},     {"option1", "Opt1"},  {"option2", "Opt2"},
                 {"option3", "Opt3"},    {"option4", nullptr}, {"ConsentWindow", "Window"},
                 {"BtnUnlock", "Unlock"}};
  for (const auto& name : unset)
    fields[name] = nullptr;
  json objects = json::array();
  objects.push_back({{"name", "Cam"}, {"camera", {{"background", "#000000FF"}}}});
  for (const char* name : {"Opt1", "Opt2", "Opt3", "Opt4"})
    objects.push_back(image(name));
  // Starts inactive, so a test can see whether the window gets opened.
  objects.push_back({{"name", "Window"}, {"active", false}});
  objects.push_back({{"name", "Unlock"}});
  objects.push_back({{"name", "Screen"},
                     {"components", json::array({{{"type", "RobloxFinal"}, {"fields", fields}}})}});
  return objects.dump();
}

}  // namespace guidetest
