#pragma once

#include <jni.h>

#include <cstdint>
#include <vector>

#include "jni/reflection.h"

namespace jni {

// An argument as overload resolution sees it.
struct Argument {
  enum class Kind : std::uint8_t { Null, Text, Integer, Truth, Object };
  Kind kind = Kind::Null;
  jobject object = nullptr;  // for an object
};

// The outcome of overload resolution: the member Java would pick, or none; when several accept
// the arguments and none is the most specific, those that are maximally specific.
struct Pick {
  const Member* member = nullptr;
  std::vector<const Member*> ambiguous;
};

// Of `candidates`, the static ones or the instance ones as `wantStatic` says, the member Java's
// method invocation would pick for `args` without boxing: the most specific of those whose
// parameters accept the arguments. A member is more specific than another when each of its
// parameter types is assignable to the other's (a primitive by widening).
Pick pickOverload(JNIEnv* env, const std::vector<Member>& candidates, bool wantStatic,
                  const std::vector<Argument>& args);

}  // namespace jni
