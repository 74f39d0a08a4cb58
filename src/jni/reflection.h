#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/expected.h"
#include "jni/jni_refs.h"

namespace jni {

enum class JavaType : std::uint8_t {
  Void,
  Boolean,
  Byte,
  Char,
  Short,
  Int,
  Long,
  Float,
  Double,
  Reference
};

// A parameter, result or field type.
struct TypeInfo {
  JavaType kind = JavaType::Void;
  // As Class.getName gives it: "int", "java.lang.String", "[I".
  std::string name;
  GlobalRef cls;  // reference types only
  // Whether a String may be passed for it (String, CharSequence, Object, ...).
  bool takesText = false;
  // Its JNI type descriptor: "I", "Ljava/lang/String;", "[I".
  std::string descriptor() const;
};

// A public method or constructor.
struct Member {
  jmethodID id = nullptr;
  bool isStatic = false;
  std::vector<TypeInfo> params;
  TypeInfo result;  // void for a constructor
  // "name(java.lang.String, int)", for messages.
  std::string javaSignature(const std::string& name) const;
};

struct StaticField {
  jfieldID id = nullptr;
  TypeInfo type;
};

struct ClassMembers {
  GlobalRef cls;
  std::string name;
  // Filled per name on its first use; an empty list for a name the class has no method of.
  std::unordered_map<std::string, std::vector<Member>> methods;
  std::optional<std::vector<Member>> constructors;
  // Filled per name on its first use; nullopt for a name the class has no public static field of.
  std::unordered_map<std::string, std::optional<StaticField>> staticFields;
};

// The reflection API and the classes the bridge converts values to and from, looked up once.
// All of it runs on the frame thread; local references it returns belong to the caller's frame.
class Reflection {
 public:
  static engine::Expected<std::unique_ptr<Reflection>> load(JavaVM* vm, JNIEnv* env);

  // The pending exception, cleared, as the error "class: message"; success when none is pending.
  engine::Expected<void> check() const;

  // The class of that name (dot-separated) through `loader`, initialised; a local reference.
  engine::Expected<jclass> forName(const std::string& name, jobject loader) const;
  // The system class loader; a local reference.
  engine::Expected<jobject> systemClassLoader() const;
  engine::Expected<std::string> className(jclass cls) const;
  engine::Expected<std::shared_ptr<ClassMembers>> describe(jclass cls) const;

  // The public methods of that name, static ones included.
  engine::Expected<const std::vector<Member>*> methods(ClassMembers& cls,
                                                       const std::string& name) const;
  engine::Expected<const std::vector<Member>*> constructors(ClassMembers& cls) const;
  // The public static field of that name, or nullptr when there is none.
  engine::Expected<const StaticField*> staticField(ClassMembers& cls,
                                                   const std::string& name) const;

  // Texts: a new local String, and a String's text.
  engine::Expected<jstring> toJava(const std::string& text) const;
  engine::Expected<std::string> toText(jstring text) const;
  bool isString(jobject object) const;
  // A char, float or double as its boxed Java object; a local reference.
  engine::Expected<jobject> box(JavaType type, jvalue value) const;

 private:
  Reflection(JavaVM* vm, JNIEnv* env) : vm_(vm), env_(env) {}
  engine::Expected<void> init();
  engine::Expected<TypeInfo> typeOf(jclass cls) const;
  engine::Expected<std::vector<TypeInfo>> typesOf(jobjectArray classes) const;
  engine::Expected<std::optional<Member>> member(jclass owner, jobject reflected,
                                                 const std::string& name, bool constructor) const;
  // The members of that name among those `listing` (getMethods or getConstructors) gives.
  engine::Expected<std::vector<Member>> collect(ClassMembers& cls, jmethodID listing,
                                                const std::string& name, bool constructor) const;

  JavaVM* vm_;
  JNIEnv* env_;
  GlobalRef classClass_, stringClass_, methodClass_, constructorClass_, fieldClass_,
      throwableClass_, classLoaderClass_, characterClass_, floatClass_, doubleClass_;
  jmethodID getName_ = nullptr, getMethods_ = nullptr, getConstructors_ = nullptr,
            getField_ = nullptr, forName_ = nullptr, methodName_ = nullptr, methodParams_ = nullptr,
            methodResult_ = nullptr, methodModifiers_ = nullptr, constructorParams_ = nullptr,
            fieldType_ = nullptr, fieldModifiers_ = nullptr, getMessage_ = nullptr,
            systemLoader_ = nullptr, charValueOf_ = nullptr, floatValueOf_ = nullptr,
            doubleValueOf_ = nullptr;
};

}  // namespace jni
