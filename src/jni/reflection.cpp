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

engine::Unexpected<engine::Error> failure(std::string message) {
  return engine::Unexpected{engine::Error{std::move(message)}};
}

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

engine::Expected<std::unique_ptr<Reflection>> Reflection::load(JavaVM* vm, JNIEnv* env) {
  std::unique_ptr<Reflection> reflection(new Reflection(vm, env));
  LocalFrame frame(env, kStepFrame);
  if (!frame) return failure("java.lang.OutOfMemoryError: no local frame");
  TRY(reflection->init());
  return reflection;
}

engine::Expected<void> Reflection::init() {
  auto globalClass = [this](const char* name, GlobalRef& out) -> engine::Expected<void> {
    jclass cls = env_->FindClass(name);
    TRY(check());
    out = GlobalRef(vm_, env_, cls);
    env_->DeleteLocalRef(cls);
    return {};
  };
  TRY(globalClass("java/lang/Class", classClass_));
  TRY(globalClass("java/lang/String", stringClass_));
  TRY(globalClass("java/lang/reflect/Method", methodClass_));
  TRY(globalClass("java/lang/reflect/Constructor", constructorClass_));
  TRY(globalClass("java/lang/reflect/Field", fieldClass_));
  TRY(globalClass("java/lang/Throwable", throwableClass_));
  TRY(globalClass("java/lang/ClassLoader", classLoaderClass_));
  TRY(globalClass("java/lang/Character", characterClass_));
  TRY(globalClass("java/lang/Float", floatClass_));
  TRY(globalClass("java/lang/Double", doubleClass_));

  auto method = [this](const GlobalRef& cls, const char* name, const char* signature,
                       jmethodID& out) -> engine::Expected<void> {
    out = env_->GetMethodID(cls.asClass(), name, signature);
    return check();
  };
  auto staticMethod = [this](const GlobalRef& cls, const char* name, const char* signature,
                             jmethodID& out) -> engine::Expected<void> {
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

engine::Expected<void> Reflection::check() const {
  if (!env_->ExceptionCheck()) return {};
  jthrowable thrown = env_->ExceptionOccurred();
  env_->ExceptionClear();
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
  return failure(std::move(description));
}

engine::Expected<jclass> Reflection::forName(const std::string& name, jobject loader) const {
  jstring javaName = TRY(toJava(name));
  auto cls = static_cast<jclass>(
      env_->CallStaticObjectMethod(classClass_.asClass(), forName_, javaName, JNI_TRUE, loader));
  env_->DeleteLocalRef(javaName);
  TRY(check());
  return cls;
}

engine::Expected<jobject> Reflection::systemClassLoader() const {
  jobject loader = env_->CallStaticObjectMethod(classLoaderClass_.asClass(), systemLoader_);
  TRY(check());
  return loader;
}

engine::Expected<std::string> Reflection::className(jclass cls) const {
  auto name = static_cast<jstring>(env_->CallObjectMethod(cls, getName_));
  TRY(check());
  std::string text = readString(env_, name);
  env_->DeleteLocalRef(name);
  return text;
}

engine::Expected<std::shared_ptr<ClassMembers>> Reflection::describe(jclass cls) const {
  auto members = std::make_shared<ClassMembers>();
  members->name = TRY(className(cls));
  members->cls = GlobalRef(vm_, env_, cls);
  return members;
}

engine::Expected<TypeInfo> Reflection::typeOf(jclass cls) const {
  TypeInfo type;
  type.name = TRY(className(cls));
  type.kind = typeNamed(type.name);
  if (type.kind == JavaType::Reference) {
    type.cls = GlobalRef(vm_, env_, cls);
    type.takesText = env_->IsAssignableFrom(stringClass_.asClass(), cls);
  }
  return type;
}

engine::Expected<std::vector<TypeInfo>> Reflection::typesOf(jobjectArray classes) const {
  std::vector<TypeInfo> types;
  const jsize count = env_->GetArrayLength(classes);
  for (jsize i = 0; i < count; ++i) {
    auto cls = static_cast<jclass>(env_->GetObjectArrayElement(classes, i));
    TRY(check());
    auto type = typeOf(cls);
    env_->DeleteLocalRef(cls);
    if (!type) return failure(std::move(type).error().message);
    types.push_back(std::move(type).value());
  }
  return types;
}

engine::Expected<std::optional<Member>> Reflection::member(jclass owner, jobject reflected,
                                                           const std::string& name,
                                                           bool constructor) const {
  Member m;
  if (!constructor) {
    auto javaName = static_cast<jstring>(env_->CallObjectMethod(reflected, methodName_));
    TRY(check());
    if (readString(env_, javaName) != name) return std::optional<Member>();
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

engine::Expected<std::vector<Member>> Reflection::collect(ClassMembers& cls, jmethodID listing,
                                                          const std::string& name,
                                                          bool constructor) const {
  LocalFrame frame(env_, kStepFrame);
  if (!frame) return failure("java.lang.OutOfMemoryError: no local frame");
  auto all = static_cast<jobjectArray>(env_->CallObjectMethod(cls.cls.get(), listing));
  TRY(check());
  std::vector<Member> found;
  const jsize count = env_->GetArrayLength(all);
  for (jsize i = 0; i < count; ++i) {
    LocalFrame step(env_, kStepFrame);
    if (!step) return failure("java.lang.OutOfMemoryError: no local frame");
    jobject reflected = env_->GetObjectArrayElement(all, i);
    TRY(check());
    if (auto m = TRY(member(cls.cls.asClass(), reflected, name, constructor))) {
      found.push_back(std::move(*m));
    }
  }
  return found;
}

engine::Expected<const std::vector<Member>*> Reflection::methods(ClassMembers& cls,
                                                                 const std::string& name) const {
  if (auto it = cls.methods.find(name); it != cls.methods.end()) return &it->second;
  std::vector<Member> found = TRY(collect(cls, getMethods_, name, false));
  return &cls.methods.emplace(name, std::move(found)).first->second;
}

engine::Expected<const std::vector<Member>*> Reflection::constructors(ClassMembers& cls) const {
  if (cls.constructors) return &*cls.constructors;
  cls.constructors = TRY(collect(cls, getConstructors_, "<init>", true));
  return &*cls.constructors;
}

engine::Expected<const StaticField*> Reflection::staticField(ClassMembers& cls,
                                                             const std::string& name) const {
  if (auto it = cls.staticFields.find(name); it != cls.staticFields.end()) {
    return it->second ? &*it->second : nullptr;
  }
  LocalFrame frame(env_, kStepFrame);
  if (!frame) return failure("java.lang.OutOfMemoryError: no local frame");
  std::optional<StaticField> found;
  jstring javaName = TRY(toJava(name));
  jobject field = env_->CallObjectMethod(cls.cls.get(), getField_, javaName);
  if (auto thrown = check(); !thrown) {
    if (!thrown.error().message.starts_with("java.lang.NoSuchFieldException")) {
      return failure(std::move(thrown).error().message);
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

engine::Expected<jstring> Reflection::toJava(const std::string& text) const {
  const std::u16string chars = utf16FromUtf8(text);
  jstring s = env_->NewString(reinterpret_cast<const jchar*>(chars.data()),
                              static_cast<jsize>(chars.size()));
  TRY(check());
  return s;
}

engine::Expected<std::string> Reflection::toText(jstring text) const {
  return readString(env_, text);
}

bool Reflection::isString(jobject object) const {
  return env_->IsInstanceOf(object, stringClass_.asClass());
}

engine::Expected<jobject> Reflection::box(JavaType type, jvalue value) const {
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
