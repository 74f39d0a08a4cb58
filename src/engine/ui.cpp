// The UI elements' fields, as scene files write them.
#include "engine/ui.h"

#include "engine/component_type.h"

namespace engine {

// The quoted names here and below are the keys that scene files use, so changing one breaks scenes
// already written with it.
void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("background", &Camera::background);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("color", &Image::color)
      .field("picture", &Image::picture)
      .field("preserveAspect", &Image::preserveAspect);
}

// The limit names no field and belongs to fontSize by its place in the chain. A new TextAlign
// value needs its word in this list before scenes can use it.
void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .atLeast(1)
      .choice(
          "align", &Text::align,
          {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

// With none of these set, the defaults stretch the rectangle over its whole parent.
void RectLayout::describe(TypeBuilder<RectLayout>& t) {
  t.field("anchorMin", &RectLayout::anchorMin)
      .field("anchorMax", &RectLayout::anchorMax)
      .field("offsetMin", &RectLayout::offsetMin)
      .field("offsetMax", &RectLayout::offsetMax)
      .field("pivot", &RectLayout::pivot);
}

}  // namespace engine
