/*
 * Keeps the process-wide pointer to the application delegate, which registers itself on
 * construction, and the graphics attributes requested through the static setter.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
Application* g_app = nullptr;
GLContextAttrs g_attrs;
}  // namespace

Application::Application() {
    if (g_app) ENGINE_LOG_WARN("a second application delegate replaces the first");
    g_app = this;
}

Application::~Application() {
    // If a second delegate has taken over, destroying the first must leave the newer registration
    // in place.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }
void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return g_attrs; }

}  // namespace engine
