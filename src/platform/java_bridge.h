#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/expected.h"
#include "platform/bytes.h"

namespace platform {

// An object on the Java side; the bridge hands out shared handles to it.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual std::string className() const = 0;
};
using JavaObjectRef = std::shared_ptr<JavaObject>;

// A value crossing the bridge: nothing (void or null), a text, an integer, a truth value or an
// object.
using JavaValue = std::variant<std::monostate, std::string, int, bool, JavaObjectRef>;
using JavaArgs = std::vector<JavaValue>;

// A call as the bridges' error messages write it, with each argument's Java type:
// "putExtra(String, int)"; a null or a void reads "null".
std::string javaCallText(const std::string& method, const JavaArgs& args);

// The outcome of a bridge call: a value, or the error the Java side reported (an unknown class,
// field or method, or an exception).
struct JavaResult {
  JavaValue value;
  std::string error;

  bool ok() const { return error.empty(); }
  // The object result; nullptr when the call failed or gave no object (a Java null).
  JavaObjectRef object() const {
    const auto* o = std::get_if<JavaObjectRef>(&value);
    return o ? *o : nullptr;
  }
  static JavaResult failure(std::string message) { return JavaResult{{}, std::move(message)}; }
};

// The bridge to Android's Java classes. Classes are named by their dot-separated names.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // Whether the class exists; the handle of a class is its name.
  virtual JavaResult findClass(const std::string& className) = 0;
  virtual JavaResult getStatic(const std::string& className, const std::string& field) = 0;
  virtual JavaResult newObject(const std::string& className, const JavaArgs& args) = 0;
  virtual JavaResult callStatic(const std::string& className, const std::string& method,
                                const JavaArgs& args) = 0;
  virtual JavaResult call(const JavaObjectRef& object, const std::string& method,
                          const JavaArgs& args) = 0;
  // The bytes of a Java byte[] that a call handed out as an object. An object of another class, or
  // an array of more than `limit` bytes, is refused before anything is copied. A bridge without
  // byte arrays refuses them all.
  virtual engine::Expected<Bytes> readByteArray(const JavaObjectRef& array, std::size_t limit) {
    (void)array;
    (void)limit;
    return engine::Unexpected{engine::Error{"this Java bridge hands out no byte arrays"}};
  }
  // The host player's class, whose static field "currentActivity" holds the current activity.
  virtual std::string hostPlayerClass() const = 0;
  // The current Android activity (read through the host player's class).
  JavaResult currentActivity() { return getStatic(hostPlayerClass(), "currentActivity"); }
};

}  // namespace platform
