#include "jni/jni_bridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>

#include "jvm.h"

namespace {

using platform::JavaArgs;
using platform::JavaObjectRef;
using platform::JavaResult;
using platform::JavaValue;

constexpr const char* kOverloads = "com.companion.probe.Overloads";
constexpr const char* kValues = "com.companion.probe.Values";
constexpr const char* kThrows = "com.companion.probe.Throws";

// A value as the tests compare it.
std::string shown(const JavaResult& r) {
  if (!r) return "error " + r.error().message;
  if (const auto* s = std::get_if<std::string>(&r.value())) return "text " + *s;
  if (const auto* n = std::get_if<int>(&r.value())) return "int " + std::to_string(*n);
  if (const auto* b = std::get_if<bool>(&r.value())) return *b ? "true" : "false";
  if (const JavaObjectRef o = platform::objectOf(r)) return "object " + o->className();
  return "nothing";
}

// A failed call's error; empty when the call succeeded.
std::string errorOf(const JavaResult& r) {
  return r ? std::string() : r.error().message;
}

// An object that no JNI bridge made.
class Foreign : public platform::JavaObject {
 public:
  std::string className() const override { return "foreign.Thing"; }
};

class JniBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    JavaVM* vm = jnitest::testVm();
    ASSERT_NE(vm, nullptr);
    auto made = jni::JniBridge::attach(vm);
    ASSERT_TRUE(made) << made.error().message;
    bridge = std::move(made).value();
  }
  void TearDown() override {
    if (!bridge) return;
    // No exception is left pending, and JNI's own checks found no misuse.
    EXPECT_FALSE(bridge->env()->ExceptionCheck());
    EXPECT_EQ(jnitest::vmOutput(), "");
  }
  JavaObjectRef object(const JavaResult& r) {
    EXPECT_TRUE(r) << errorOf(r);
    EXPECT_NE(platform::objectOf(r), nullptr);
    return platform::objectOf(r);
  }

  std::unique_ptr<jni::JniBridge> bridge;
};

TEST_F(JniBridgeTest, PicksTheOverloadJavaWould) {
  const JavaObjectRef instance = object(bridge->newObject(kOverloads, {}));
  const JavaObjectRef integer = object(bridge->callStatic(kOverloads, "boxed", {5}));
  ASSERT_EQ(integer->className(), "java.lang.Integer");
  const struct {
    const char* method;
    JavaArgs args;
    std::string picked;
  } cases[] = {
      // A text goes to String before CharSequence before Object.
      {"take", {std::string("x")}, "text String"},
      {"take", {3}, "text int 3"},
      {"take", {true}, "text boolean true"},
      {"take", {JavaValue{}}, "text String"},
      {"take", {instance}, "text Object"},
      // An int widens to long; a text goes to CharSequence alone.
      {"wide", {7}, "text long 7"},
      {"text", {std::string("abc")}, "text CharSequence abc"},
      // An object goes to its most specific supertype.
      {"number", {integer}, "text Integer"},
      {"number",
       {instance},
       "error java.lang.NoSuchMethodError: no method number(com.companion.probe.Overloads) in "
       "com.companion.probe.Overloads"},
      {"narrow",
       {3},
       "error java.lang.NoSuchMethodError: no method narrow(int) in com.companion.probe.Overloads"},
      {"take",
       {std::string("a"), std::string("b")},
       "error java.lang.NoSuchMethodError: no method take(String, String) in "
       "com.companion.probe.Overloads"},
      {"absent",
       {},
       "error java.lang.NoSuchMethodError: no method absent() in "
       "com.companion.probe.Overloads"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(bridge->callStatic(kOverloads, c.method, c.args)), c.picked) << c.method;
  }

  // Instance methods: putExtra's overloads, and an object of the class itself.
  const struct {
    JavaArgs args;
    std::string picked;
  } puts[] = {
      {{std::string("k"), std::string("v")}, "text String"},
      {{std::string("k"), 1}, "text int"},
      {{std::string("k"), false}, "text boolean"},
      {{std::string("k"), instance}, "text Overloads"},
  };
  for (const auto& c : puts)
    EXPECT_EQ(shown(bridge->call(instance, "put", c.args)), c.picked);

  // A static method is not an instance method, nor the other way round.
  EXPECT_EQ(
      shown(bridge->call(instance, "take", {1})).rfind("error java.lang.NoSuchMethodError", 0), 0u);
  EXPECT_EQ(
      shown(bridge->callStatic(kOverloads, "name", {})).rfind("error java.lang.NoSuchMethod", 0),
      0u);
}

TEST_F(JniBridgeTest, AnAmbiguousCallIsAnErrorNamingTheCandidates) {
  const JavaObjectRef instance = object(bridge->newObject(kOverloads, {}));
  const std::string pair = shown(bridge->callStatic(kOverloads, "pair", {"a", "b"}));
  EXPECT_EQ(pair.rfind("error java.lang.NoSuchMethodError: ambiguous method pair(String, String) "
                       "in com.companion.probe.Overloads: ",
                       0),
            0u)
      << pair;
  EXPECT_NE(pair.find("pair(java.lang.Object, java.lang.String)"), std::string::npos);
  EXPECT_NE(pair.find("pair(java.lang.String, java.lang.Object)"), std::string::npos);

  // A null goes to String, CharSequence and Overloads alike: String and Overloads are unrelated.
  const std::string null = shown(bridge->call(instance, "put", {"k", JavaValue{}}));
  EXPECT_EQ(null.rfind("error java.lang.NoSuchMethodError: ambiguous method put(String, null)", 0),
            0u)
      << null;
  EXPECT_EQ(null.find("CharSequence"), std::string::npos) << "String is more specific";
}

TEST_F(JniBridgeTest, ConstructorsAreChosenAlike) {
  const struct {
    JavaArgs args;
    std::string name;
  } cases[] = {
      {{}, "text none"},
      {{std::string("given")}, "text given"},
      {{4}, "text int 4"},
      {{true},
       "error java.lang.NoSuchMethodError: no constructor <init>(boolean) in "
       "com.companion.probe.Overloads"},
  };
  for (const auto& c : cases) {
    const JavaResult made = bridge->newObject(kOverloads, c.args);
    EXPECT_EQ(made ? shown(bridge->call(platform::objectOf(made), "name", {})) : shown(made),
              c.name);
  }
}

TEST_F(JniBridgeTest, ResultsMapBackByTheirType) {
  const std::string emoji = "I \xF0\x9F\x98\x80 it";
  const std::string nul("a\0b", 3);
  const struct {
    const char* method;
    JavaArgs args;
    std::string value;
  } cases[] = {
      {"nothing", {}, "nothing"},
      {"nullText", {}, "nothing"},
      {"textAsObject", {}, "text typed as an Object"},
      {"echo", {emoji}, "text " + emoji},
      {"echo", {nul}, "text " + nul},
      {"length", {emoji}, "int 7"},  // the emoji is two UTF-16 units, as Java counts
      {"intMax", {}, "int " + std::to_string(INT_MAX)},
      {"shortMin", {}, "int -32768"},
      {"byteMinusOne", {}, "int -1"},
      {"longSmall", {}, "int -5"},
      {"longBig",
       {},
       "error java.lang.ArithmeticException: com.companion.probe.Values.longBig gave "
       "1099511627776, beyond the range of an int"},
      {"yes", {}, "true"},
      {"letter", {}, "object java.lang.Character"},
      {"half", {}, "object java.lang.Float"},
      {"third", {}, "object java.lang.Double"},
      {"make", {}, "object com.companion.probe.Values"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(bridge->callStatic(kValues, c.method, c.args)), c.value) << c.method;
}

// A byte[] comes back as an object, whose bytes are copied only when they fit the limit.
TEST_F(JniBridgeTest, AByteArrayResultIsCopiedWithinItsLimit) {
  const JavaObjectRef bytes = object(bridge->callStatic(kValues, "bytes", {300}));
  ASSERT_EQ(bytes->className(), "[B");
  const auto copied = bridge->readByteArray(bytes, 300);
  ASSERT_TRUE(copied) << copied.error().message;
  ASSERT_EQ(copied->size(), 300u);
  EXPECT_EQ((*copied)[0], 0);
  EXPECT_EQ((*copied)[255], 255);
  EXPECT_EQ((*copied)[299], 43);  // 299 as a byte
  const struct {
    JavaObjectRef array;
    std::string error;
  } refused[] = {
      {bytes,
       "java.lang.IllegalArgumentException: a byte[] of 300 bytes, more than the limit of "
       "299"},
      {object(bridge->callStatic(kValues, "make", {})),
       "java.lang.ClassCastException: a com.companion.probe.Values is no byte[]"},
      {std::make_shared<Foreign>(),
       "java.lang.IllegalArgumentException: no byte[] from this "
       "bridge"},
  };
  for (const auto& r : refused) {
    const auto read = bridge->readByteArray(r.array, 299);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, r.error);
  }
}

TEST_F(JniBridgeTest, StaticFieldsMapBackAlike) {
  const struct {
    const char* field;
    std::string value;
  } cases[] = {
      {"TEXT", "text a text"},
      {"COUNT", "int 42"},
      {"BIG",
       "error java.lang.ArithmeticException: com.companion.probe.Values.BIG gave 1099511627776, "
       "beyond the range of an int"},
      {"TRUE", "true"},
      {"LETTER", "object java.lang.Character"},
      {"OBJECT", "object com.companion.probe.Values"},
      {"NOTHING", "nothing"},
      {"instanceField",
       "error java.lang.NoSuchFieldError: no static field instanceField in "
       "com.companion.probe.Values"},
      {"absent",
       "error java.lang.NoSuchFieldError: no static field absent in com.companion.probe.Values"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(bridge->getStatic(kValues, c.field)), c.value) << c.field;
  EXPECT_EQ(shown(bridge->findClass(kValues)), std::string("text ") + kValues);
}

TEST_F(JniBridgeTest, JavaExceptionsBecomeErrorsAndNothingStaysPending) {
  const JavaObjectRef instance = object(bridge->newObject(kOverloads, {}));
  const struct {
    std::function<JavaResult()> call;
    std::string error;
  } cases[] = {
      {[&] { return bridge->callStatic(kThrows, "state", {}); },
       "java.lang.IllegalStateException: broken on purpose"},
      {[&] { return bridge->callStatic(kThrows, "checked", {}); }, "java.io.IOException: no disk"},
      {[&] { return bridge->callStatic(kThrows, "error", {}); },
       "java.lang.AssertionError: asserted"},
      {[&] { return bridge->callStatic(kThrows, "noMessage", {}); },
       "java.lang.UnsupportedOperationException"},
      {[&] { return bridge->callStatic(kThrows, "dereference", {JavaValue{}}); },
       "java.lang.NullPointerException: Cannot invoke \"String.length()\" because \"<parameter1>\" "
       "is null"},
      {[&] { return bridge->findClass("com.companion.probe.Absent"); },
       "java.lang.ClassNotFoundException: com.companion.probe.Absent"},
      {[&] { return bridge->callStatic("com.companion.probe.Absent", "any", {}); },
       "java.lang.ClassNotFoundException: com.companion.probe.Absent"},
      // A class whose initialiser fails, the first time and after.
      {[&] { return bridge->callStatic("com.companion.probe.Broken", "value", {}); },
       "java.lang.ExceptionInInitializerError"},
      {[&] { return bridge->getStatic("com.companion.probe.Broken", "VALUE"); },
       "java.lang.NoClassDefFoundError: Could not initialize class com.companion.probe.Broken"},
      {[&] { return bridge->call(nullptr, "name", {1}); },
       "java.lang.NullPointerException: name(int) on a null object"},
      {[&] { return bridge->call(std::make_shared<Foreign>(), "name", {}); },
       "java.lang.IllegalArgumentException: a foreign.Thing that no JNI bridge handed out"},
      {[&] {
         return bridge->call(instance, "put", {"k", std::make_shared<Foreign>()});
       },
       "java.lang.IllegalArgumentException: a foreign.Thing that no JNI bridge handed out"},
  };
  for (const auto& c : cases) {
    const JavaResult r = c.call();
    EXPECT_EQ(errorOf(r), c.error);
    EXPECT_FALSE(bridge->env()->ExceptionCheck()) << c.error;
  }
  // The bridge goes on working after all of them.
  EXPECT_EQ(shown(bridge->callStatic(kValues, "echo", {"still here"})), "text still here");
}

// Compiled Java code finds a null through the VM's own memory trap: the host's signal handling
// must leave that trap to the VM.
TEST_F(JniBridgeTest, NullChecksOfCompiledJavaCodeStayInJava) {
  EXPECT_EQ(shown(bridge->callStatic(kThrows, "hotNull", {200000})), "int 100000");
}

// Every call pops its local frame: a million calls that each get a new text of 128 characters
// would, if a local reference to each stayed, hold far more than the test VM's 64 MB heap. JNI's
// checks report a growing count of local references long before.
TEST_F(JniBridgeTest, AMillionCallsHoldNoLocalReferences) {
  for (int i = 0; i < 1'000'000; ++i) {
    const JavaResult r = bridge->callStatic(kValues, "block", {128});
    ASSERT_TRUE(r) << "call " << i << ": " << errorOf(r);
    if (i % 64 == 0) {
      ASSERT_EQ(jnitest::vmOutput(), "") << "call " << i;
    }
  }
}

// Handles are global references released with their last handle, even after the bridge is gone
// and on another thread.
TEST_F(JniBridgeTest, ObjectsAreReleasedWithTheirLastHandle) {
  // 100,000 objects of 4 KB each would not fit the heap if their references stayed.
  for (int i = 0; i < 100'000; ++i) {
    const JavaResult r = bridge->callStatic(kValues, "blob", {4096});
    ASSERT_NE(platform::objectOf(r), nullptr) << "object " << i << ": " << errorOf(r);
  }
  JavaObjectRef kept = object(bridge->callStatic(kValues, "blob", {16}));
  EXPECT_EQ(shown(bridge->call(kept, "size", {})), "int 16");
  JavaObjectRef elsewhere = object(bridge->callStatic(kValues, "blob", {16}));
  bridge.reset();
  kept.reset();
  std::thread([handle = std::move(elsewhere)]() mutable { handle.reset(); }).join();
  EXPECT_EQ(jnitest::vmOutput(), "");
}

// A VM out of memory is an error of its own kind, told apart from a call that failed.
TEST_F(JniBridgeTest, AnOutOfMemoryErrorIsAKindOfItsOwn) {
  const JavaResult huge = bridge->callStatic(kValues, "blob", {1 << 30});
  ASSERT_FALSE(huge);
  EXPECT_TRUE(huge.error().outOfMemory()) << huge.error().message;
  EXPECT_EQ(huge.error().exceptionClass(), "java.lang.OutOfMemoryError") << huge.error().message;
  const JavaResult thrown = bridge->callStatic(kThrows, "state", {});
  ASSERT_FALSE(thrown);
  EXPECT_FALSE(thrown.error().outOfMemory());
  EXPECT_EQ(shown(bridge->callStatic(kValues, "echo", {"after"})), "text after");
}

// A class's methods are listed once, whatever number of its names are called; its
// constructors once too.
TEST_F(JniBridgeTest, AClassIsListedOnceForAllItsMethodNames) {
  EXPECT_EQ(shown(bridge->callStatic(kValues, "echo", {"a"})), "text a");
  const std::size_t listed = bridge->classListings();
  for (const char* method : {"length", "yes", "intMax", "half", "nothing", "absent", "length"})
    (void)bridge->callStatic(kValues, method,
                             method == std::string("length") ? JavaArgs{"x"} : JavaArgs{});
  EXPECT_EQ(bridge->classListings(), listed);
  object(bridge->newObject(kOverloads, {}));
  object(bridge->newObject(kOverloads, {std::string("n")}));
  EXPECT_EQ(shown(bridge->callStatic(kOverloads, "take", {1})), "text int 1");
  EXPECT_EQ(bridge->classListings(), listed + 2) << "the constructors, then the methods";
}

// The frame thread a bridge attaches shows in the VM under the bridge's name for it.
TEST(JniFrameThread, IsAttachedUnderItsName) {
  JavaVM* vm = jnitest::testVm();
  ASSERT_NE(vm, nullptr);
  std::string name;
  std::thread([&] {
    jni::JniBridgeOptions options;
    options.threadName = "companion frame";
    auto bridge = jni::JniBridge::attach(vm, options);
    ASSERT_TRUE(bridge) << bridge.error().message;
    const JavaObjectRef thread =
        platform::objectOf((*bridge)->callStatic("java.lang.Thread", "currentThread", {}));
    ASSERT_NE(thread, nullptr);
    name = shown((*bridge)->call(thread, "getName", {}));
  }).join();
  EXPECT_EQ(name, "text companion frame");
}

// Classes are found through the class loader in use: an app process's loader finds the
// stand-ins, the system's does not.
TEST_F(JniBridgeTest, ClassesAreFoundThroughTheLoaderInUse) {
  EXPECT_FALSE(bridge->findClass("android.content.Intent"));
  const JavaResult loader = bridge->callStatic("com.companion.standin.boot.Processes", "start",
                                               {jnitest::standInJars().android});
  const JavaObjectRef handle = object(loader);
  ASSERT_TRUE(bridge->useClassLoader(static_cast<const jni::JniObject&>(*handle).get()));
  EXPECT_EQ(shown(bridge->getStatic("android.content.Intent", "ACTION_SEND")),
            "text android.intent.action.SEND");
  // The probe classes are still found, through the loader's parent.
  EXPECT_EQ(shown(bridge->callStatic(kValues, "echo", {"x"})), "text x");
  ASSERT_TRUE(bridge->useClassLoader(nullptr));
  EXPECT_FALSE(bridge->findClass("android.content.Intent"));
}

}  // namespace
