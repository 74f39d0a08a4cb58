/*
 * Calls Java classes, methods and fields by name from C++ through JNI, on one thread. Public calls
 * other than readByteArray go through run, which opens a local reference frame and hands a Call to
 * the body: the class is found in the caches or by reflection, the member is picked by the
 * arguments, the arguments become jvalues, and the result becomes a JavaValue. Objects leave as
 * JniObject handles that own a global reference and share their class's member listing. Java
 * exceptions are collected after the calls that may raise them and returned as errors.
 */
#include "jni/jni_bridge.h"

#include <climits>
#include <new>
#include <utility>

#include "engine/check.h"
#include "jni/overloads.h"
#include "jni/reflection.h"

namespace jni {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;
using platform::JavaValue;

namespace {

// Local references one call makes besides two per argument (its String and its class).
constexpr jint kCallFrame = 16;

// JNI has a separate function for each result type, and for objects and classes; these two pointer
// types let invokeAs take such a pair.
template <class R>
using OnObject = R (JNIEnv::*)(jobject, jmethodID, const jvalue*);
template <class R>
using OnClass = R (JNIEnv::*)(jclass, jmethodID, const jvalue*);

// Calls `m` on `target`: the object, or for a static method its class.
template <class R>
R invokeAs(JNIEnv* env, OnObject<R> onObject, OnClass<R> onClass, const Member& m, jobject target,
           const jvalue* args) {
  // The cast holds because callStatic passes the class reference itself as the target.
  if (m.isStatic) return (env->*onClass)(static_cast<jclass>(target), m.id, args);
  return (env->*onObject)(target, m.id, args);
}

}  // namespace

// Sharing the listing lets a handle go on working after useClassLoader has emptied the bridge's
// caches.
JniObject::JniObject(GlobalRef ref, std::shared_ptr<ClassMembers> members)
    : ref_(std::move(ref)), members_(std::move(members)) {}

JniObject::~JniObject() = default;

std::string JniObject::className() const {
  return members_->name;
}

// Uses the calling thread as the frame thread. A thread the VM knows already is taken as it is;
// one it doesn't know is attached here, and then the bridge detaches it when destroyed.
Expected<std::unique_ptr<JniBridge>> JniBridge::attach(JavaVM* vm, JniBridgeOptions options) {
  void* found = nullptr;
  const jint state = vm->GetEnv(&found, kJniVersion);
  JNIEnv* env = static_cast<JNIEnv*>(found);
  bool attachedHere = false;
  if (state == JNI_EDETACHED) {
    EnvOut out;
    // The arguments point into options.threadName, so `options` may be moved from only after the
    // attach.
    JavaVMAttachArgs args = attachArgs(options.threadName.c_str());
    if (vm->AttachCurrentThread(out, &args) != JNI_OK) {
      return failure("the frame thread cannot attach to the Java VM");
    }
    env = out.env;
    attachedHere = true;
  } else if (state != JNI_OK) {
    return failure("the Java VM does not speak JNI 1.6");
  }
  std::unique_ptr<JniBridge> bridge(new JniBridge(vm, env, attachedHere, std::move(options)));
  // If this fails, the early return destroys the bridge, whose destructor also detaches a thread
  // attached above.
  TRY(bridge->init());
  return bridge;
}

JniBridge::JniBridge(JavaVM* vm, JNIEnv* env, bool attachedHere, JniBridgeOptions options)
    : vm_(vm),
      env_(env),
      attachedHere_(attachedHere),
      frameThread_(std::this_thread::get_id()),
      options_(std::move(options)) {}

JniBridge::~JniBridge() {
  checkThread();
  // Every global reference goes before the thread leaves the VM.
  classesByName_.clear();
  classes_.clear();
  classLoader_.reset();
  reflection_.reset();
  // A thread that was attached before the bridge came stays attached, since other code may still
  // use its JNIEnv.
  if (attachedHere_) vm_->DetachCurrentThread();
}

std::size_t JniBridge::classListings() const {
  return reflection_->listings();
}

// A JNIEnv is valid on its own thread only, and the caches have no lock, so a call from elsewhere
// must stop here.
void JniBridge::checkThread() const {
  ENGINE_CHECK(std::this_thread::get_id() == frameThread_,
               "the Java bridge is called on its frame thread only");
}

Expected<void> JniBridge::init() {
  reflection_ = TRY(Reflection::load(vm_, env_));
  // The caller's reference is taken out of the options, so that the bridge doesn't keep a handle
  // it does not own; useClassLoader makes its own global one.
  const jobject loader = std::exchange(options_.classLoader, nullptr);
  return useClassLoader(loader);
}

// Switches the loader by which names are resolved; null chooses the system's. On failure the
// former loader and both caches stay as they were.
Expected<void> JniBridge::useClassLoader(jobject loader) {
  checkThread();
  LocalFrame frame(env_, kCallFrame);
  if (!frame) {
    // A frame that cannot be made normally leaves a Java exception, which check returns as the
    // error; the line after covers the case of none pending.
    TRY(reflection_->check());
    return outOfMemory("a local frame");
  }
  jobject chosen = loader ? loader : TRY(reflection_->systemClassLoader());
  classLoader_ = TRY(GlobalRef::make(vm_, env_, chosen));
  // Under another loader the same name may mean another class, so nothing found through the old
  // one may be reused.
  classesByName_.clear();
  classes_.clear();
  return {};
}

// Looks up by name first and asks Java only on a miss. A failed lookup is not stored, so the next
// call tries again.
Expected<std::shared_ptr<ClassMembers>> JniBridge::classNamed(const std::string& name) {
  if (auto it = classesByName_.find(name); it != classesByName_.end()) return it->second;
  jclass cls = TRY(reflection_->forName(name, classLoader_.get()));
  // Kept as a result instead of unwrapped with TRY, so that the local reference is released on
  // failure too.
  auto members = classOf(cls);
  env_->DeleteLocalRef(cls);
  if (members) classesByName_.emplace(name, members.value());
  return members;
}

// Finds the listing by the class itself, so a class reached by name and one reached through a
// returned object share one listing.
Expected<std::shared_ptr<ClassMembers>> JniBridge::classOf(jclass cls) {
  for (const auto& known : classes_) {
    // Two references to the same class can differ as pointers, so the VM has to compare them.
    if (env_->IsSameObject(known->cls.get(), cls)) return known;
  }
  auto members = TRY(reflection_->describe(cls));
  classes_.push_back(members);
  return members;
}

// --- One call ---

// The steps of one bridge call, in the call's own local frame.
class JniBridge::Call {
 public:
  Call(JniBridge& bridge) : b_(bridge), env_(bridge.env_), reflection_(*bridge.reflection_) {}

  // A returned local reference as a value: nothing, a text or an object handle.
  Expected<JavaValue> value(jobject local) {
    // A null reference becomes the empty JavaValue, not a handle that holds null.
    if (!local) return JavaValue{};
    if (reflection_.isString(local)) {
      return JavaValue{TRY(reflection_.toText(static_cast<jstring>(local)))};
    }
    jclass cls = env_->GetObjectClass(local);
    // This is the object's runtime class, so later calls on the handle see the methods of the
    // actual class and not of the declared result type.
    auto members = TRY(b_.classOf(cls));
    // The local reference dies with the call's frame; the handle needs a global one to outlive it.
    GlobalRef ref = TRY(GlobalRef::make(b_.vm_, env_, local));
    return JavaValue{
        JavaObjectRef(std::make_shared<JniObject>(std::move(ref), std::move(members)))};
  }

  // Describes the arguments for the overload choice without converting them. An empty value or a
  // null handle keeps the kind that a new Argument starts with.
  Expected<std::vector<Argument>> arguments(const JavaArgs& args) {
    std::vector<Argument> out;
    out.reserve(args.size());
    for (const JavaValue& v : args) {
      Argument a;
      if (std::holds_alternative<std::string>(v)) {
        a.kind = Argument::Kind::Text;
      } else if (std::holds_alternative<int>(v)) {
        a.kind = Argument::Kind::Integer;
      } else if (std::holds_alternative<bool>(v)) {
        a.kind = Argument::Kind::Truth;
      } else if (const auto* o = std::get_if<JavaObjectRef>(&v); o && *o) {
        // Another JavaBridge may have made the handle, and its object has no JNI reference to
        // pass. The static_cast in values relies on this check, so pick must run before values.
        const auto* object = dynamic_cast<const JniObject*>(o->get());
        if (!object) {
          return failure("java.lang.IllegalArgumentException: a " + (*o)->className() +
                         " that no JNI bridge handed out");
        }
        a.kind = Argument::Kind::Object;
        // Borrowed from the handle in `args`, which outlives the pick.
        a.object = object->get();
      }
      out.push_back(a);
    }
    return out;
  }

  // The member Java picks for the arguments, or the error Java would report.
  Expected<const Member*> pick(const std::vector<Member>& candidates, bool wantStatic,
                               const JavaArgs& args, const char* what, const std::string& name,
                               const std::string& className) {
    const std::vector<Argument> kinds = TRY(arguments(args));
    // Three outcomes: one member, several that fit equally well and are listed in the error, or
    // none.
    const Pick p = pickOverload(env_, candidates, wantStatic, kinds);
    if (p.member) return p.member;
    const std::string call = platform::javaCallText(name, args);
    if (p.ambiguous.empty()) {
      return failure("java.lang.NoSuchMethodError: no " + std::string(what) + " " + call + " in " +
                     className);
    }
    std::string list;
    for (const Member* m : p.ambiguous) {
      if (!list.empty()) list += ", ";
      list += m->javaSignature(name);
    }
    return failure("java.lang.NoSuchMethodError: ambiguous " + std::string(what) + " " + call +
                   " in " + className + ": " + list);
  }

  // The arguments as `m` takes them; texts become Strings in this call's frame.
  Expected<std::vector<jvalue>> values(const Member& m, const JavaArgs& args) {
    std::vector<jvalue> out(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      const JavaValue& v = args[i];
      jvalue& j = out[i];
      if (const auto* s = std::get_if<std::string>(&v)) {
        j.l = TRY(reflection_.toJava(*s));
      } else if (const auto* n = std::get_if<int>(&v)) {
        // jvalue is a union, so the field written must have the parameter's width: -1 stored
        // through j.i would set 32 of a long's 64 bits and lose its sign.
        if (m.params[i].kind == JavaType::Long) {
          j.j = *n;
        } else {
          j.i = *n;
        }
      } else if (const auto* t = std::get_if<bool>(&v)) {
        j.z = *t ? JNI_TRUE : JNI_FALSE;
      } else if (const auto* o = std::get_if<JavaObjectRef>(&v); o && *o) {
        j.l = static_cast<const JniObject&>(**o).get();
      } else {
        // Both the empty value and a null handle are passed as Java's null.
        j.l = nullptr;
      }
    }
    return out;
  }

  // JavaValue carries whole numbers as int, so a long must fit: 2147483647 passes, 2147483648 is
  // an error rather than a silently cut number.
  Expected<JavaValue> integer(jlong n, const std::string& name) {
    if (n < INT_MIN || n > INT_MAX) {
      return failure("java.lang.ArithmeticException: " + name + " gave " + std::to_string(n) +
                     ", beyond the range of an int");
    }
    return JavaValue{static_cast<int>(n)};
  }

  // For char, float and double, which are not given as a JavaValue of their own: the result is
  // boxed in Java and handed out as value does with other objects.
  Expected<JavaValue> boxed(JavaType type, jvalue v) {
    jobject object = TRY(reflection_.box(type, v));
    return value(object);
  }

  // Calls `m` on `target` (an object, or a class for a static method) and maps its result.
  Expected<JavaValue> invoke(const Member& m, jobject target, const JavaArgs& args,
                             const std::string& name) {
    // The vector must live until the call returns, as `p` points into it.
    const std::vector<jvalue> a = TRY(values(m, args));
    const jvalue* p = a.data();
    jvalue r{};
    switch (m.result.kind) {
      case JavaType::Void:
        invokeAs<void>(env_, &JNIEnv::CallVoidMethodA, &JNIEnv::CallStaticVoidMethodA, m, target,
                       p);
        // After a Java exception the result means nothing, and most JNI functions may not be
        // called while one is pending, so the check comes before the result is used; the cases
        // below do the same.
        TRY(reflection_.check());
        return JavaValue{};
      case JavaType::Boolean:
        r.z = invokeAs(env_, &JNIEnv::CallBooleanMethodA, &JNIEnv::CallStaticBooleanMethodA, m,
                       target, p);
        TRY(reflection_.check());
        return JavaValue{r.z != JNI_FALSE};
      case JavaType::Byte:
        r.b =
            invokeAs(env_, &JNIEnv::CallByteMethodA, &JNIEnv::CallStaticByteMethodA, m, target, p);
        TRY(reflection_.check());
        return JavaValue{static_cast<int>(r.b)};
      case JavaType::Short:
        r.s = invokeAs(env_, &JNIEnv::CallShortMethodA, &JNIEnv::CallStaticShortMethodA, m, target,
                       p);
        TRY(reflection_.check());
        return JavaValue{static_cast<int>(r.s)};
      case JavaType::Int:
        r.i = invokeAs(env_, &JNIEnv::CallIntMethodA, &JNIEnv::CallStaticIntMethodA, m, target, p);
        TRY(reflection_.check());
        return JavaValue{static_cast<int>(r.i)};
      case JavaType::Long:
        r.j =
            invokeAs(env_, &JNIEnv::CallLongMethodA, &JNIEnv::CallStaticLongMethodA, m, target, p);
        TRY(reflection_.check());
        return integer(r.j, name);
      case JavaType::Char:
        r.c =
            invokeAs(env_, &JNIEnv::CallCharMethodA, &JNIEnv::CallStaticCharMethodA, m, target, p);
        TRY(reflection_.check());
        return boxed(JavaType::Char, r);
      case JavaType::Float:
        r.f = invokeAs(env_, &JNIEnv::CallFloatMethodA, &JNIEnv::CallStaticFloatMethodA, m, target,
                       p);
        TRY(reflection_.check());
        return boxed(JavaType::Float, r);
      case JavaType::Double:
        r.d = invokeAs(env_, &JNIEnv::CallDoubleMethodA, &JNIEnv::CallStaticDoubleMethodA, m,
                       target, p);
        TRY(reflection_.check());
        return boxed(JavaType::Double, r);
      // Leaves the switch for the object call below it.
      case JavaType::Reference:
        break;
    }
    jobject object =
        invokeAs(env_, &JNIEnv::CallObjectMethodA, &JNIEnv::CallStaticObjectMethodA, m, target, p);
    TRY(reflection_.check());
    return value(object);
  }

  // Maps a field as invoke maps a result, long range check included. No exception check follows
  // the reads, since getting a field by its ID runs no Java code and throws nothing.
  Expected<JavaValue> read(jclass cls, const StaticField& f, const std::string& name) {
    jvalue r{};
    switch (f.type.kind) {
      case JavaType::Boolean:
        return JavaValue{env_->GetStaticBooleanField(cls, f.id) != JNI_FALSE};
      case JavaType::Byte:
        return JavaValue{static_cast<int>(env_->GetStaticByteField(cls, f.id))};
      case JavaType::Short:
        return JavaValue{static_cast<int>(env_->GetStaticShortField(cls, f.id))};
      case JavaType::Int:
        return JavaValue{static_cast<int>(env_->GetStaticIntField(cls, f.id))};
      case JavaType::Long:
        return integer(env_->GetStaticLongField(cls, f.id), name);
      case JavaType::Char:
        r.c = env_->GetStaticCharField(cls, f.id);
        return boxed(JavaType::Char, r);
      case JavaType::Float:
        r.f = env_->GetStaticFloatField(cls, f.id);
        return boxed(JavaType::Float, r);
      case JavaType::Double:
        r.d = env_->GetStaticDoubleField(cls, f.id);
        return boxed(JavaType::Double, r);
      // No field has the type void; the case is here to complete the switch.
      case JavaType::Void:
      case JavaType::Reference:
        break;
    }
    return value(env_->GetStaticObjectField(cls, f.id));
  }

 private:
  JniBridge& b_;
  JNIEnv* env_;
  const Reflection& reflection_;
};

// The shared shell of the calls: checks the thread, runs `body` in a frame of its own and turns
// its error into the bridge's JavaFailure form.
template <class Body>
JavaResult JniBridge::run(std::size_t argCount, Body body) {
  checkThread();
  // The inner lambda ends the frame before the result is used. That is sound because a JavaValue
  // holds copied text, plain values or global references, none of them local.
  Expected<JavaValue> result = [&]() -> Expected<JavaValue> {
    // With three arguments this asks for 16 + 2 * 3 = 22 references.
    LocalFrame frame(env_, kCallFrame + 2 * static_cast<jint>(argCount));
    if (!frame) {
      TRY(reflection_->check());
      return outOfMemory("a local frame");
    }
    Call call(*this);
    return body(call);
  }();
  if (!result) {
    JavaError error = std::move(result).error();
    return platform::javaFailure(std::move(error.message), error.kind);
  }
  return std::move(result).value();
}

JavaResult JniBridge::findClass(const std::string& className) {
  return run(0, [&](Call&) -> Expected<JavaValue> {
    // Also fills the caches, so a later call on this class skips the lookup; the answer is just
    // the name given.
    TRY(classNamed(className));
    return JavaValue{className};
  });
}

JavaResult JniBridge::getStatic(const std::string& className, const std::string& field) {
  return run(0, [&](Call& call) -> Expected<JavaValue> {
    const auto cls = TRY(classNamed(className));
    const StaticField* f = TRY(reflection_->staticField(*cls, field));
    // Null means that the class has no such static field; a lookup that itself failed has returned
    // on the line above.
    if (!f) {
      return failure("java.lang.NoSuchFieldError: no static field " + field + " in " + className);
    }
    return call.read(cls->cls.asClass(), *f, className + "." + field);
  });
}

JavaResult JniBridge::newObject(const std::string& className, const JavaArgs& args) {
  return run(args.size(), [&](Call& call) -> Expected<JavaValue> {
    const auto cls = TRY(classNamed(className));
    const std::vector<Member>* constructors = TRY(reflection_->constructors(*cls));
    // The pointer leads into the class's listing, which `cls` keeps alive for the whole call.
    const Member* m =
        TRY(call.pick(*constructors, false, args, "constructor", "<init>", cls->name));
    const std::vector<jvalue> a = TRY(call.values(*m, args));
    jobject object = env_->NewObjectA(cls->cls.asClass(), m->id, a.data());
    // Collects an exception thrown by the constructor before the new object is touched.
    TRY(reflection_->check());
    return call.value(object);
  });
}

JavaResult JniBridge::callStatic(const std::string& className, const std::string& method,
                                 const JavaArgs& args) {
  return run(args.size(), [&](Call& call) -> Expected<JavaValue> {
    const auto cls = TRY(classNamed(className));
    const std::vector<Member>* methods = TRY(reflection_->methods(*cls, method));
    const Member* m = TRY(call.pick(*methods, true, args, "method", method, cls->name));
    // The joined name is used in the message when a long result does not fit an int.
    return call.invoke(*m, cls->cls.get(), args, className + "." + method);
  });
}

JavaResult JniBridge::call(const JavaObjectRef& object, const std::string& method,
                           const JavaArgs& args) {
  return run(args.size(), [&](Call& call) -> Expected<JavaValue> {
    // Checked inside run, so a null object comes back as an ordinary failure, worded like Java's
    // own exception.
    if (!object) {
      return failure("java.lang.NullPointerException: " + platform::javaCallText(method, args) +
                     " on a null object");
    }
    const auto* self = dynamic_cast<const JniObject*>(object.get());
    if (!self) {
      return failure("java.lang.IllegalArgumentException: a " + object->className() +
                     " that no JNI bridge handed out");
    }
    // The handle brings its class along, so no name lookup takes place and the current class
    // loader plays no part.
    ClassMembers& cls = self->members();
    const std::vector<Member>* methods = TRY(reflection_->methods(cls, method));
    const Member* m = TRY(call.pick(*methods, false, args, "method", method, cls.name));
    return call.invoke(*m, self->get(), args, cls.name + "." + method);
  });
}

// Copies a Java byte[] into C++ memory. It works outside run and needs no local frame, as it
// creates no local references.
engine::Expected<platform::Bytes> JniBridge::readByteArray(const JavaObjectRef& array,
                                                           std::size_t limit) {
  checkThread();
  // A null handle gives a null pointer here too, so it meets the same refusal as a foreign one.
  const auto* self = dynamic_cast<const JniObject*>(array.get());
  if (!self) return failure("java.lang.IllegalArgumentException: no byte[] from this bridge");
  // "[B" is the name Java's reflection gives the class of byte[].
  if (self->className() != "[B") {
    return failure("java.lang.ClassCastException: a " + self->className() + " is no byte[]");
  }
  const auto bytes = static_cast<jbyteArray>(self->get());
  const auto length = static_cast<std::size_t>(env_->GetArrayLength(bytes));
  // Compared before memory is taken, so an oversized array costs none; exactly `limit` bytes are
  // accepted.
  if (length > limit) {
    return failure("java.lang.IllegalArgumentException: a byte[] of " + std::to_string(length) +
                   " bytes, more than the limit of " + std::to_string(limit));
  }
  platform::Bytes out;
  // The size comes from Java at run time, so running out of memory is reported as a failure
  // instead of thrown through the caller.
  try {
    out.resize(length);
  } catch (const std::bad_alloc&) {
    return failure("java.lang.OutOfMemoryError: no memory to hold a byte[] of " +
                   std::to_string(length) + " bytes");
  }
  // The narrowing is exact, because the length came from a jsize in the first place.
  env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(length),
                           reinterpret_cast<jbyte*>(out.data()));
  TRY(reflection_->check());
  return out;
}

}  // namespace jni
