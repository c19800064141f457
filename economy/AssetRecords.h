#pragma once
// Editor-made data that the stores keep for the whole run (the shop catalogue, the skins):
// templates whose root carries one component of a known type. The stores read that
// component's fields into an object of their own instead of instantiating the template, so the
// data outlives scenes and engines.
#include <string_view>

namespace platform {
class Component;
class Template;
}  // namespace platform

// Reads the fields of the first component of type `type` on the template's root object into
// `into` (its in-class defaults stay for the fields the template leaves out). False, with
// `into` untouched, when the root has no such component.
bool ReadTemplateComponent(const platform::Template& source, std::string_view type, platform::Component& into);
