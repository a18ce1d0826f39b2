/*
 * Offers Quit as a named operation that passes straight to App::Quit.
 */
#include "platform/core/Application.h"

#include "platform/core/EngineFacades.h"

namespace zk {

void Application::Reflect(ClassBuilder<Application>& b) { b.Operation("Quit", &Application::Quit); }

void Application::Quit() { App::Quit(); }

}  // namespace zk
