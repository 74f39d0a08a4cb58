#include "jni/overloads.h"

namespace jni {

namespace {

// Java's widening of primitives: byte < short < int < long < float < double, and char < int.
int wideningRank(JavaType t) {
  switch (t) {
    case JavaType::Byte:
      return 0;
    case JavaType::Short:
    case JavaType::Char:
      return 1;
    case JavaType::Int:
      return 2;
    case JavaType::Long:
      return 3;
    case JavaType::Float:
      return 4;
    case JavaType::Double:
      return 5;
    default:
      return -1;
  }
}

// Whether a value of type `from` may be passed for a parameter of type `to`.
bool assignable(JNIEnv* env, const TypeInfo& from, const TypeInfo& to) {
  if (from.kind == JavaType::Reference || to.kind == JavaType::Reference) {
    return from.kind == to.kind && env->IsAssignableFrom(from.cls.asClass(), to.cls.asClass());
  }
  if (from.kind == to.kind) return true;
  // char and short do not widen into each other, nor anything into char.
  if (to.kind == JavaType::Char || (from.kind == JavaType::Char && to.kind == JavaType::Short) ||
      (from.kind == JavaType::Short && to.kind == JavaType::Char)) {
    return false;
  }
  const int f = wideningRank(from.kind), t = wideningRank(to.kind);
  return f >= 0 && t >= 0 && f < t;
}

bool accepts(JNIEnv* env, const TypeInfo& param, const Argument& arg) {
  switch (arg.kind) {
    case Argument::Kind::Null:
      return param.kind == JavaType::Reference;
    case Argument::Kind::Text:
      return param.takesText;
    case Argument::Kind::Integer:
      return param.kind == JavaType::Int || param.kind == JavaType::Long;
    case Argument::Kind::Truth:
      return param.kind == JavaType::Boolean;
    case Argument::Kind::Object:
      return param.kind == JavaType::Reference &&
             env->IsInstanceOf(arg.object, param.cls.asClass());
  }
  return false;
}

bool moreSpecificOrSame(JNIEnv* env, const Member& a, const Member& b) {
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    if (!assignable(env, a.params[i], b.params[i])) return false;
  }
  return true;
}

}  // namespace

Pick pickOverload(JNIEnv* env, const std::vector<Member>& candidates, bool wantStatic,
                  const std::vector<Argument>& args) {
  std::vector<const Member*> applicable;
  for (const Member& m : candidates) {
    if (m.isStatic != wantStatic || m.params.size() != args.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; fits && i < args.size(); ++i)
      fits = accepts(env, m.params[i], args[i]);
    if (fits) applicable.push_back(&m);
  }
  Pick pick;
  if (applicable.size() == 1) {
    pick.member = applicable.front();
    return pick;
  }
  // The most specific is at least as specific as every other; members with the same
  // parameters (an interface's and a class's) are equally good, and the first is taken.
  std::vector<const Member*> maximal;
  for (const Member* a : applicable) {
    bool best = true;
    for (const Member* b : applicable) {
      if (a != b && !moreSpecificOrSame(env, *a, *b)) {
        best = false;
        break;
      }
    }
    if (best) {
      pick.member = a;
      return pick;
    }
    bool dominated = false;
    for (const Member* b : applicable) {
      if (a != b && moreSpecificOrSame(env, *b, *a) && !moreSpecificOrSame(env, *a, *b)) {
        dominated = true;
        break;
      }
    }
    if (!dominated) maximal.push_back(a);
  }
  pick.ambiguous = std::move(maximal);
  return pick;
}

}  // namespace jni
