#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Why a bridge call failed. The message reads as the Java exception that stands behind it,
// "java.lang.NoSuchMethodError: no method absent() in com.example.Thing", so that a log line says
// what Java said; a failure of the bridge itself, before any Java ran, reads in plain words
// ("no app process: ...").
// What kind of failure a bridge call had: the VM's running out of memory is told apart, since no
// retry of the call can mend it.
enum class JavaErrorKind : std::uint8_t {
  Call,         // the call failed: no such class or member, or the Java code threw
  OutOfMemory,  // the VM ran out of memory: an OutOfMemoryError, or no room for a reference
};

struct JavaError {
  std::string message;
  JavaErrorKind kind = JavaErrorKind::Call;

  bool outOfMemory() const { return kind == JavaErrorKind::OutOfMemory; }

  // The Java exception's class, "java.lang.OutOfMemoryError": the message up to its first colon
  // when that is a Java class name. Empty for a failure of the bridge's own.
  std::string_view exceptionClass() const;
};

// The outcome of a bridge call: its value (nothing for a void or a null), or why there is none
// (an unknown class, field or method, or an exception).
using JavaResult = engine::Expected<JavaValue, JavaError>;

// The error side of a JavaResult: `return javaFailure("java.lang.NullPointerException: ...");`.
inline engine::Unexpected<JavaError> javaFailure(std::string message,
                                                 JavaErrorKind kind = JavaErrorKind::Call) {
  return engine::Unexpected{JavaError{std::move(message), kind}};
}

// The object a call gave; nullptr when the call failed or gave no object (a Java null).
JavaObjectRef objectOf(const JavaResult& result);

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
