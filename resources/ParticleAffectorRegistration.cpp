#include <QtQml/qqml.h>
#include <QtQml/qqmlmoduleregistration.h>

#include "qtex/HeapTrim.h"
#include "qtex/NoiseTurbulence.h"
#include "qtex/ParticlePictures.h"

// The module VizaParticles 1.0: the particle effects' affector of our own, the bound of their
// pictures and the heap's release once a system is taken down (singletons one for each engine,
// which owns them), there from load on like every QML module of the program.
Q_DECL_EXPORT void qml_register_types_VizaParticles()
{
    using namespace Vexalo::Orvena::QtEx;
    qmlRegisterType<NoiseTurbulence>("VizaParticles", 1, 0, "NoiseTurbulence");
    qmlRegisterSingletonType<HeapTrim>("VizaParticles", 1, 0, "HeapTrim",
                                       [](QQmlEngine*, QJSEngine* engine) -> QObject* { return new HeapTrim(engine); });
    qmlRegisterSingletonType<ParticlePictures>("VizaParticles", 1, 0, "ParticlePictures", &ParticlePictures::create);
    qmlRegisterModule("VizaParticles", 1, 0);
}

static const QQmlModuleRegistration vizaParticlesRegistration("VizaParticles", qml_register_types_VizaParticles);
