#include "jni/reflection.h"

#include <utility>

#include "jni/utf16.h"

namespace jni {

namespace {

// java.lang.reflect.Modifier's bits.
constexpr jint kStatic = 0x0008;
constexpr jint kBridge = 0x0040;  // on a method: a bridge the compiler made for a covariant result

// Local references made by one reflection step; frames of this size are popped step by step.
constexpr jint kStepFrame = 16;

JavaType typeNamed(const std::string& name) {
  static constexpr std::pair<const char*, JavaType> kPrimitives[] = {
      {"void", JavaType::Void}, {"boolean", JavaType::Boolean}, {"byte", JavaType::Byte},
      {"char", JavaType::Char}, {"short", JavaType::Short},     {"int", JavaType::Int},
      {"long", JavaType::Long}, {"float", JavaType::Float},     {"double", JavaType::Double}};
  for (const auto& [primitive, type] : kPrimitives) {
    if (name == primitive) return type;
  }
  return JavaType::Reference;
}

// The text of a String, without looking for exceptions (reading a whole String raises none).
std::string readString(JNIEnv* env, jstring text) {
  std::u16string chars(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(chars.size()),
                       reinterpret_cast<jchar*>(chars.data()));
  return utf8FromUtf16(chars);
}

}  // namespace

std::string TypeInfo::descriptor() const {
  switch (kind) {
    case JavaType::Void:
      return "V";
    case JavaType::Boolean:
      return "Z";
    case JavaType::Byte:
      return "B";
    case JavaType::Char:
      return "C";
    case JavaType::Short:
      return "S";
    case JavaType::Int:
      return "I";
    case JavaType::Long:
      return "J";
    case JavaType::Float:
      return "F";
    case JavaType::Double:
      return "D";
    case JavaType::Reference:
      break;
  }
  std::string slashed = name;
  for (char& c : slashed) {
    if (c == '.') c = '/';
  }
  // An array class's name is its descriptor already ("[I", "[Ljava.lang.String;").
  return slashed.starts_with('[') ? slashed : "L" + slashed + ";";
}

std::string Member::javaSignature(const std::string& name) const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) out += ", ";
    out += params[i].name;
  }
  return out + ")";
}

Expected<std::unique_ptr<Reflection>> Reflection::load(JavaVM* vm, JNIEnv* env) {
  std::unique_ptr<Reflection> reflection(new Reflection(vm, env));
  LocalFrame frame(env, kStepFrame);
  if (!frame) return outOfMemory("a local frame");
  TRY(reflection->init());
  return reflection;
}

Expected<void> Reflection::init() {
  auto globalClass = [this](const char* name, GlobalRef& out) -> Expected<void> {
    jclass cls = env_->FindClass(name);
    TRY(check());
    auto ref = GlobalRef::make(vm_, env_, cls);
    env_->DeleteLocalRef(cls);
    out = TRY(std::move(ref));
    return {};
  };
  TRY(globalClass("java/lang/Class", classClass_));
  TRY(globalClass("java/lang/String", stringClass_));
  TRY(globalClass("java/lang/reflect/Method", methodClass_));
  TRY(globalClass("java/lang/reflect/Constructor", constructorClass_));
  TRY(globalClass("java/lang/reflect/Field", fieldClass_));
  TRY(globalClass("java/lang/Throwable", throwableClass_));
  TRY(globalClass("java/lang/OutOfMemoryError", outOfMemoryClass_));
  TRY(globalClass("java/lang/ClassLoader", classLoaderClass_));
  TRY(globalClass("java/lang/Character", characterClass_));
  TRY(globalClass("java/lang/Float", floatClass_));
  TRY(globalClass("java/lang/Double", doubleClass_));

  auto method = [this](const GlobalRef& cls, const char* name, const char* signature,
                       jmethodID& out) -> Expected<void> {
    out = env_->GetMethodID(cls.asClass(), name, signature);
    return check();
  };
  auto staticMethod = [this](const GlobalRef& cls, const char* name, const char* signature,
                             jmethodID& out) -> Expected<void> {
    out = env_->GetStaticMethodID(cls.asClass(), name, signature);
    return check();
  };
  TRY(method(classClass_, "getName", "()Ljava/lang/String;", getName_));
  TRY(method(classClass_, "getMethods", "()[Ljava/lang/reflect/Method;", getMethods_));
  TRY(method(classClass_, "getConstructors", "()[Ljava/lang/reflect/Constructor;",
             getConstructors_));
  TRY(method(classClass_, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;", getField_));
  TRY(staticMethod(classClass_, "forName",
                   "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", forName_));
  TRY(method(methodClass_, "getName", "()Ljava/lang/String;", methodName_));
  TRY(method(methodClass_, "getParameterTypes", "()[Ljava/lang/Class;", methodParams_));
  TRY(method(methodClass_, "getReturnType", "()Ljava/lang/Class;", methodResult_));
  TRY(method(methodClass_, "getModifiers", "()I", methodModifiers_));
  TRY(method(constructorClass_, "getParameterTypes", "()[Ljava/lang/Class;", constructorParams_));
  TRY(method(fieldClass_, "getType", "()Ljava/lang/Class;", fieldType_));
  TRY(method(fieldClass_, "getModifiers", "()I", fieldModifiers_));
  TRY(method(throwableClass_, "getMessage", "()Ljava/lang/String;", getMessage_));
  TRY(staticMethod(classLoaderClass_, "getSystemClassLoader", "()Ljava/lang/ClassLoader;",
                   systemLoader_));
  TRY(staticMethod(characterClass_, "valueOf", "(C)Ljava/lang/Character;", charValueOf_));
  TRY(staticMethod(floatClass_, "valueOf", "(F)Ljava/lang/Float;", floatValueOf_));
  TRY(staticMethod(doubleClass_, "valueOf", "(D)Ljava/lang/Double;", doubleValueOf_));
  return {};
}

Expected<void> Reflection::check() const {
  if (!env_->ExceptionCheck()) return {};
  jthrowable thrown = env_->ExceptionOccurred();
  env_->ExceptionClear();
  const auto kind = env_->IsInstanceOf(thrown, outOfMemoryClass_.asClass())
                        ? platform::JavaErrorKind::OutOfMemory
                        : platform::JavaErrorKind::Call;
  // Reading the exception may raise another (out of memory); that one is dropped.
  std::string description = "java.lang.Throwable";
  jclass cls = env_->GetObjectClass(thrown);
  auto name = static_cast<jstring>(env_->CallObjectMethod(cls, getName_));
  if (env_->ExceptionCheck()) {
    env_->ExceptionClear();
  } else if (name) {
    description = readString(env_, name);
  }
  auto message = static_cast<jstring>(env_->CallObjectMethod(thrown, getMessage_));
  if (env_->ExceptionCheck()) {
    env_->ExceptionClear();
  } else if (message) {
    description += ": " + readString(env_, message);
  }
  for (jobject local : {static_cast<jobject>(message), static_cast<jobject>(name),
                        static_cast<jobject>(cls), static_cast<jobject>(thrown)}) {
    if (local) env_->DeleteLocalRef(local);
  }
  return engine::Unexpected{JavaError{std::move(description), kind}};
}

Expected<jclass> Reflection::forName(const std::string& name, jobject loader) const {
  jstring javaName = TRY(toJava(name));
  auto cls = static_cast<jclass>(
      env_->CallStaticObjectMethod(classClass_.asClass(), forName_, javaName, JNI_TRUE, loader));
  env_->DeleteLocalRef(javaName);
  TRY(check());
  return cls;
}

Expected<jobject> Reflection::systemClassLoader() const {
  jobject loader = env_->CallStaticObjectMethod(classLoaderClass_.asClass(), systemLoader_);
  TRY(check());
  return loader;
}

Expected<std::string> Reflection::className(jclass cls) const {
  auto name = static_cast<jstring>(env_->CallObjectMethod(cls, getName_));
  TRY(check());
  std::string text = readString(env_, name);
  env_->DeleteLocalRef(name);
  return text;
}

Expected<std::shared_ptr<ClassMembers>> Reflection::describe(jclass cls) const {
  auto members = std::make_shared<ClassMembers>();
  members->name = TRY(className(cls));
  members->cls = TRY(GlobalRef::make(vm_, env_, cls));
  return members;
}

Expected<TypeInfo> Reflection::typeOf(jclass cls) const {
  TypeInfo type;
  type.name = TRY(className(cls));
  type.kind = typeNamed(type.name);
  if (type.kind == JavaType::Reference) {
    type.cls = TRY(GlobalRef::make(vm_, env_, cls));
    type.takesText = env_->IsAssignableFrom(stringClass_.asClass(), cls);
  }
  return type;
}

Expected<std::vector<TypeInfo>> Reflection::typesOf(jobjectArray classes) const {
  std::vector<TypeInfo> types;
  const jsize count = env_->GetArrayLength(classes);
  for (jsize i = 0; i < count; ++i) {
    auto cls = static_cast<jclass>(env_->GetObjectArrayElement(classes, i));
    TRY(check());
    auto type = typeOf(cls);
    env_->DeleteLocalRef(cls);
    if (!type) return engine::Unexpected{std::move(type).error()};
    types.push_back(std::move(type).value());
  }
  return types;
}

Expected<std::optional<Member>> Reflection::member(jclass owner, jobject reflected,
                                                   const std::string& name,
                                                   bool constructor) const {
  Member m;
  if (!constructor) {
    const jint modifiers = env_->CallIntMethod(reflected, methodModifiers_);
    TRY(check());
    if (modifiers & kBridge) return std::optional<Member>();
    m.isStatic = (modifiers & kStatic) != 0;
    auto result = static_cast<jclass>(env_->CallObjectMethod(reflected, methodResult_));
    TRY(check());
    m.result = TRY(typeOf(result));
  }
  auto params = static_cast<jobjectArray>(
      env_->CallObjectMethod(reflected, constructor ? constructorParams_ : methodParams_));
  TRY(check());
  m.params = TRY(typesOf(params));

  std::string signature = "(";
  for (const auto& p : m.params)
    signature += p.descriptor();
  signature += ")" + m.result.descriptor();
  const char* jniName = constructor ? "<init>" : name.c_str();
  m.id = m.isStatic ? env_->GetStaticMethodID(owner, jniName, signature.c_str())
                    : env_->GetMethodID(owner, jniName, signature.c_str());
  TRY(check());
  return std::optional<Member>(std::move(m));
}

Expected<void> Reflection::listMethods(ClassMembers& cls) const {
  LocalFrame frame(env_, kStepFrame);
  if (!frame) return outOfMemory("a local frame");
  ++listings_;
  auto all = static_cast<jobjectArray>(env_->CallObjectMethod(cls.cls.get(), getMethods_));
  TRY(check());
  std::unordered_map<std::string, std::vector<jsize>> byName;
  const jsize count = env_->GetArrayLength(all);
  for (jsize i = 0; i < count; ++i) {
    LocalFrame step(env_, kStepFrame);
    if (!step) return outOfMemory("a local frame");
    jobject reflected = env_->GetObjectArrayElement(all, i);
    TRY(check());
    auto name = static_cast<jstring>(env_->CallObjectMethod(reflected, methodName_));
    TRY(check());
    byName[readString(env_, name)].push_back(i);
  }
  cls.listedMethods = TRY(GlobalRef::make(vm_, env_, all));
  cls.methodsByName = std::move(byName);
  return {};
}

Expected<const std::vector<Member>*> Reflection::methods(ClassMembers& cls,
                                                         const std::string& name) const {
  if (auto it = cls.methods.find(name); it != cls.methods.end()) return &it->second;
  if (!cls.methodsByName) TRY(listMethods(cls));
  std::vector<Member> found;
  if (auto listed = cls.methodsByName->find(name); listed != cls.methodsByName->end()) {
    const auto all = static_cast<jobjectArray>(cls.listedMethods.get());
    for (const jsize i : listed->second) {
      LocalFrame step(env_, kStepFrame);
      if (!step) return outOfMemory("a local frame");
      jobject reflected = env_->GetObjectArrayElement(all, i);
      TRY(check());
      if (auto m = TRY(member(cls.cls.asClass(), reflected, name, false))) {
        found.push_back(std::move(*m));
      }
    }
  }
  return &cls.methods.emplace(name, std::move(found)).first->second;
}

Expected<const std::vector<Member>*> Reflection::constructors(ClassMembers& cls) const {
  if (cls.constructors) return &*cls.constructors;
  LocalFrame frame(env_, kStepFrame);
  if (!frame) return outOfMemory("a local frame");
  ++listings_;
  auto all = static_cast<jobjectArray>(env_->CallObjectMethod(cls.cls.get(), getConstructors_));
  TRY(check());
  std::vector<Member> found;
  const jsize count = env_->GetArrayLength(all);
  for (jsize i = 0; i < count; ++i) {
    LocalFrame step(env_, kStepFrame);
    if (!step) return outOfMemory("a local frame");
    jobject reflected = env_->GetObjectArrayElement(all, i);
    TRY(check());
    if (auto m = TRY(member(cls.cls.asClass(), reflected, "<init>", true))) {
      found.push_back(std::move(*m));
    }
  }
  cls.constructors = std::move(found);
  return &*cls.constructors;
}

Expected<const StaticField*> Reflection::staticField(ClassMembers& cls,
                                                     const std::string& name) const {
  if (auto it = cls.staticFields.find(name); it != cls.staticFields.end()) {
    return it->second ? &*it->second : nullptr;
  }
  LocalFrame frame(env_, kStepFrame);
  if (!frame) return outOfMemory("a local frame");
  std::optional<StaticField> found;
  jstring javaName = TRY(toJava(name));
  jobject field = env_->CallObjectMethod(cls.cls.get(), getField_, javaName);
  if (auto thrown = check(); !thrown) {
    if (!thrown.error().message.starts_with("java.lang.NoSuchFieldException")) {
      return engine::Unexpected{std::move(thrown).error()};
    }
  } else {
    const jint modifiers = env_->CallIntMethod(field, fieldModifiers_);
    TRY(check());
    if (modifiers & kStatic) {
      auto type = static_cast<jclass>(env_->CallObjectMethod(field, fieldType_));
      TRY(check());
      StaticField f;
      f.type = TRY(typeOf(type));
      // Looking the field up by its ID initialises its class, as a read from Java would.
      f.id = env_->GetStaticFieldID(cls.cls.asClass(), name.c_str(), f.type.descriptor().c_str());
      TRY(check());
      found = std::move(f);
    }
  }
  auto& slot = cls.staticFields.emplace(name, std::move(found)).first->second;
  return slot ? &*slot : nullptr;
}

Expected<jstring> Reflection::toJava(const std::string& text) const {
  const std::u16string chars = utf16FromUtf8(text);
  jstring s = env_->NewString(reinterpret_cast<const jchar*>(chars.data()),
                              static_cast<jsize>(chars.size()));
  TRY(check());
  return s;
}

Expected<std::string> Reflection::toText(jstring text) const {
  return readString(env_, text);
}

bool Reflection::isString(jobject object) const {
  return env_->IsInstanceOf(object, stringClass_.asClass());
}

Expected<jobject> Reflection::box(JavaType type, jvalue value) const {
  const GlobalRef& cls = type == JavaType::Char    ? characterClass_
                         : type == JavaType::Float ? floatClass_
                                                   : doubleClass_;
  jmethodID valueOf = type == JavaType::Char    ? charValueOf_
                      : type == JavaType::Float ? floatValueOf_
                                                : doubleValueOf_;
  jobject boxed = env_->CallStaticObjectMethodA(cls.asClass(), valueOf, &value);
  TRY(check());
  return boxed;
}

}  // namespace jni
