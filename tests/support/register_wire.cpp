// Programs of the widget-free library: nothing registers.
namespace testsupport {
void registerlibraries() {}
} // namespace testsupport
