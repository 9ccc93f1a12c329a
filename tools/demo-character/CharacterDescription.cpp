#include "demo-character/CharacterDescription.h"

namespace demo {

namespace {

template <typename T>
const T* findById(const std::vector<T>& list, const std::string& id)
{
    for (const T& item : list) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

}  // namespace

const ParameterDesc* CharacterDescription::parameter(const std::string& id) const { return findById(parameters, id); }
const PartDesc* CharacterDescription::part(const std::string& id) const { return findById(parts, id); }
const DeformerDesc* CharacterDescription::deformer(const std::string& id) const { return findById(deformers, id); }
const MeshDesc* CharacterDescription::mesh(const std::string& id) const { return findById(meshes, id); }

Values CharacterDescription::defaults() const
{
    Values v;
    for (const ParameterDesc& p : parameters)
        v.set(p.id, p.defaultValue);
    return v;
}

}  // namespace demo
