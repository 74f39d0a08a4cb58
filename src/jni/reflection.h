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
  // The class's public methods as reflection lists them (a Method[]), and where each name's are
  // in that list: listed once, at the first lookup of any name.
  GlobalRef listedMethods;
  std::optional<std::unordered_map<std::string, std::vector<jsize>>> methodsByName;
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
  static Expected<std::unique_ptr<Reflection>> load(JavaVM* vm, JNIEnv* env);

  // The pending exception, cleared, as the error "class: message"; success when none is pending.
  Expected<void> check() const;

  // The class of that name (dot-separated) through `loader`, initialised; a local reference.
  Expected<jclass> forName(const std::string& name, jobject loader) const;
  // The system class loader; a local reference.
  Expected<jobject> systemClassLoader() const;
  Expected<std::string> className(jclass cls) const;
  Expected<std::shared_ptr<ClassMembers>> describe(jclass cls) const;

  // The public methods of that name, static ones included. The class's methods are listed once,
  // and only those of the name are looked into.
  Expected<const std::vector<Member>*> methods(ClassMembers& cls, const std::string& name) const;
  Expected<const std::vector<Member>*> constructors(ClassMembers& cls) const;
  // The public static field of that name, or nullptr when there is none.
  Expected<const StaticField*> staticField(ClassMembers& cls, const std::string& name) const;

  // Texts: a new local String, and a String's text.
  Expected<jstring> toJava(const std::string& text) const;
  Expected<std::string> toText(jstring text) const;
  bool isString(jobject object) const;
  // A char, float or double as its boxed Java object; a local reference.
  Expected<jobject> box(JavaType type, jvalue value) const;

  // How many times a class's methods or constructors were listed, so far.
  std::size_t listings() const { return listings_; }

 private:
  Reflection(JavaVM* vm, JNIEnv* env) : vm_(vm), env_(env) {}
  Expected<void> init();
  Expected<TypeInfo> typeOf(jclass cls) const;
  Expected<std::vector<TypeInfo>> typesOf(jobjectArray classes) const;
  // The method or constructor `reflected` of `owner`, or nothing for a bridge method.
  Expected<std::optional<Member>> member(jclass owner, jobject reflected, const std::string& name,
                                         bool constructor) const;
  // Lists the class's public methods, once.
  Expected<void> listMethods(ClassMembers& cls) const;

  JavaVM* vm_;
  JNIEnv* env_;
  GlobalRef classClass_, stringClass_, methodClass_, constructorClass_, fieldClass_,
      throwableClass_, outOfMemoryClass_, classLoaderClass_, characterClass_, floatClass_,
      doubleClass_;
  jmethodID getName_ = nullptr, getMethods_ = nullptr, getConstructors_ = nullptr,
            getField_ = nullptr, forName_ = nullptr, methodName_ = nullptr, methodParams_ = nullptr,
            methodResult_ = nullptr, methodModifiers_ = nullptr, constructorParams_ = nullptr,
            fieldType_ = nullptr, fieldModifiers_ = nullptr, getMessage_ = nullptr,
            systemLoader_ = nullptr, charValueOf_ = nullptr, floatValueOf_ = nullptr,
            doubleValueOf_ = nullptr;
  mutable std::size_t listings_ = 0;
};

}  // namespace jni
