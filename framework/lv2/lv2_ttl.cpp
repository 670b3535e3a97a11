// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Writes the LV2 data of a plug-in from its own tables, at build time:
//     <name>_lv2_ttl BUNDLE URI PRODUCT LV2CLASS [COMMENT]
// writes BUNDLE/manifest.ttl and BUNDLE/PRODUCT.ttl: the comment (what the
// plug-in is, in a line), the version (the
// suite's, SUITE_VERSION_MINOR and SUITE_VERSION_MICRO), the ports (one
// control per parameter row with its symbol, range, default from program 0,
// unit, scale and scale points, the audio ports as a stereo input and output
// group, the latency and MIDI ports where the plug-in has them) and the
// factory programs as presets in the ports' units (a program equal in name
// and values to an earlier one is left out). A row it cannot write stops it
// with one line naming the plug-in and the row (lv2_row_check.h).
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "body_factory.h"
#include "factory_program_list.h"
#include "lv2_plugin_class.h"
#include "lv2_port_layout.h"
#include "lv2_row_check.h"
#include "parameter_ports.h"

namespace {

const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A decimal Turtle reads as a number of type decimal (never an integer).
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value + 0.0);
    std::string s = text;
    if (s.find('e') != std::string::npos) {
        std::snprintf(text, sizeof text, "%.12f", value);
        s = text;
    }
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string quoted(const char* text) {
    std::string s = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') s += '\\';
        s += *c;
    }
    return s + "\"";
}

const char* unitName(PortUnit unit) {
    switch (unit) {
        case PortUnit::Coefficient: return "units:coef";
        case PortUnit::Decibel: return "units:db";
        case PortUnit::Hertz: return "units:hz";
        case PortUnit::Millisecond: return "units:ms";
        case PortUnit::Frame: return "units:frame";
        case PortUnit::None:
        case PortUnit::Stored: break;
    }
    return nullptr;
}

std::string presetUri(const std::string& uri, int32_t program) { return uri + ":preset:" + std::to_string(program); }

void writeControlPort(std::ostream& out, const ParameterInfo& row, uint32_t index, float programValue) {
    const UnitRange range = portRange(row);
    out << "    a lv2:InputPort, lv2:ControlPort ;\n"
        << "    lv2:index " << index << " ;\n"
        << "    lv2:symbol " << quoted(row.port.symbol) << " ;\n"
        << "    lv2:name " << quoted(row.name) << " ;\n"
        << "    lv2:default " << number(portValueOf(row, programValue, kPortPresetRate)) << " ;\n"
        << "    lv2:minimum " << number(range.minimum) << " ;\n"
        << "    lv2:maximum " << number(range.maximum);
    if (const char* unit = unitName(row.port.unit)) out << " ;\n    units:unit " << unit;
    switch (row.port.steps) {
        case PortSteps::Continuous: break;
        case PortSteps::Integer: out << " ;\n    lv2:portProperty lv2:integer"; break;
        case PortSteps::Toggled: out << " ;\n    lv2:portProperty lv2:toggled"; break;
        case PortSteps::Enumeration: out << " ;\n    lv2:portProperty lv2:enumeration, lv2:integer"; break;
    }
    if (row.port.scale == PortScale::Logarithmic) out << " ;\n    lv2:portProperty pprops:logarithmic";
    ScalePoint points[64];
    const int32_t count = portScalePoints(row, points, 64);
    for (int32_t i = 0; i < count; ++i) {
        out << (i == 0 ? " ;\n    lv2:scalePoint " : " ,\n        ") << "[ rdfs:label " << quoted(points[i].label)
            << " ; rdf:value " << number(points[i].unit) << " ]";
    }
    out << "\n";
}

// The stereo input and output: each a port group (which hosts that take
// a plug-in as one multichannel stream need), its ports designated left and
// right.
std::string groupUri(const std::string& uri, bool input) { return uri + (input ? "#main_in" : "#main_out"); }

void writeAudioPort(std::ostream& out, const std::string& uri, bool input, int channel, uint32_t index) {
    const char* side = channel == 0 ? "l" : "r";
    out << "    a lv2:" << (input ? "Input" : "Output") << "Port, lv2:AudioPort ;\n"
        << "    lv2:index " << index << " ;\n"
        << "    lv2:symbol \"" << (input ? "in_" : "out_") << side << "\" ;\n"
        << "    lv2:name \"" << (input ? "In " : "Out ") << (channel == 0 ? "L" : "R") << "\" ;\n"
        << "    pg:group <" << groupUri(uri, input) << "> ;\n"
        << "    lv2:designation pg:" << (channel == 0 ? "left" : "right") << "\n";
}

void writeGroup(std::ostream& out, const std::string& uri, bool input) {
    out << "\n<" << groupUri(uri, input) << ">\n"
        << "    a pg:" << (input ? "Input" : "Output") << "Group, pg:StereoGroup ;\n"
        << "    lv2:symbol \"" << (input ? "main_in" : "main_out") << "\" ;\n"
        << "    rdfs:label \"" << (input ? "Input" : "Output") << "\" .\n";
}

void writePlugin(std::ostream& out, const EffectBody& body, const std::string& uri, const std::string& lv2Class,
                 const std::string& comment) {
    const EffectInfo& info = body.description();
    const Lv2PortLayout layout(body);
    out << kPrefixes << "<" << uri << ">\n"
        << "    a lv2:Plugin, lv2:" << lv2Class << ", doap:Project ;\n"
        << "    doap:name " << quoted(info.productName) << " ;\n"
        << (comment.empty() ? "" : "    rdfs:comment " + quoted(comment.c_str()) + " ;\n")
        << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "    doap:maintainer [ foaf:name \"the Fernwick Audio effect suite authors\" ] ;\n"
        << "    lv2:minorVersion " << SUITE_VERSION_MINOR << " ;\n"
        << "    lv2:microVersion " << SUITE_VERSION_MICRO << " ;\n"
        << "    pg:mainInput <" << groupUri(uri, true) << "> ;\n"
        << "    pg:mainOutput <" << groupUri(uri, false) << "> ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable" << (layout.hasMidi ? ", urid:map" : "") << " ;\n"
        << "    lv2:port [\n";
    const float* program = factoryProgramValues(info, 0);
    for (uint32_t i = 0; i < layout.controls; ++i) {
        writeControlPort(out, body.row(static_cast<int32_t>(i)), i, program[i]);
        out << "    ] , [\n";
    }
    for (bool input : {true, false}) {
        for (int channel = 0; channel < 2; ++channel) {
            writeAudioPort(out, uri, input, channel, input ? layout.audioIn(channel) : layout.audioOut(channel));
            if (input || channel == 0) out << "    ] , [\n";
        }
    }
    if (layout.hasLatency) {
        out << "    ] , [\n"
            << "    a lv2:OutputPort, lv2:ControlPort ;\n"
            << "    lv2:index " << layout.latency() << " ;\n"
            << "    lv2:symbol \"latency\" ;\n"
            << "    lv2:name \"Latency\" ;\n"
            << "    lv2:designation lv2:latency ;\n"
            << "    lv2:portProperty lv2:reportsLatency, lv2:integer, pprops:notOnGUI ;\n"
            << "    lv2:minimum 0.0 ;\n"
            << "    lv2:maximum " << number(info.initialDelay) << " ;\n"
            << "    units:unit units:frame\n";
    }
    if (layout.hasMidi) {
        out << "    ] , [\n"
            << "    a lv2:InputPort, atom:AtomPort ;\n"
            << "    atom:bufferType atom:Sequence ;\n"
            << "    atom:supports midi:MidiEvent ;\n"
            << "    lv2:designation lv2:control ;\n"
            << "    lv2:portProperty lv2:connectionOptional ;\n"
            << "    lv2:index " << layout.midi() << " ;\n"
            << "    lv2:symbol \"midi_in\" ;\n"
            << "    lv2:name \"MIDI In\"\n";
    }
    out << "    ] .\n";
    writeGroup(out, uri, true);
    writeGroup(out, uri, false);
    for (int32_t p = 0; p < info.numPrograms; ++p) {
        if (!isFirstOfItsKind(info, p)) continue;
        const float* values = factoryProgramValues(info, p);
        out << "\n<" << presetUri(uri, p) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << uri << "> ;\n"
            << "    rdfs:label " << quoted(factoryProgramName(info, p)) << " ;\n"
            << "    lv2:port [\n";
        for (int32_t i = 0; i < info.numParameters; ++i) {
            const ParameterInfo& row = body.row(i);
            out << (i == 0 ? "" : "    ] , [\n") << "        lv2:symbol " << quoted(row.port.symbol) << " ;\n"
                << "        pset:value " << number(portValueOf(row, values[i], kPortPresetRate)) << "\n";
        }
        out << "    ] .\n";
    }
}

void writeManifest(std::ostream& out, const EffectBody& body, const std::string& uri, const std::string& product) {
    const EffectInfo& info = body.description();
    out << kPrefixes << "<" << uri << ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary <" << product << ".so> ;\n"
        << "    rdfs:seeAlso <" << product << ".ttl> .\n";
    for (int32_t p = 0; p < info.numPrograms; ++p) {
        if (!isFirstOfItsKind(info, p)) continue;
        out << "\n<" << presetUri(uri, p) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << uri << "> ;\n"
            << "    rdfs:seeAlso <" << product << ".ttl> .\n";
    }
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: " << argv[0] << " BUNDLE URI PRODUCT [COMMENT]\n";
        return 2;
    }
    std::setlocale(LC_ALL, "C");
    const std::string bundle = argv[1], uri = argv[2], product = argv[3];
    const std::string comment = argc == 5 ? argv[4] : "";
    const std::unique_ptr<EffectBody> body = createEffectBody();
    // The build names the library's URI from the plug-in's folder; the key
    // in the body is where the identity is declared, so both must agree.
    const PluginKey& key = body->description().key;
    if (uri != urnOf(key).text) {
        std::cerr << "LV2 data of " << product << ": the build's URI " << uri << " is not the key's " << urnOf(key).text
                  << "\n";
        return 1;
    }
    const std::string lv2Class = lv2PluginClassOf(key.category);
    const std::string problem = lv2RowProblem(body->description());
    if (!problem.empty()) {
        std::cerr << "LV2 data of " << problem << "\n";
        return 1;
    }
    std::ostringstream plugin, manifest;
    writePlugin(plugin, *body, uri, lv2Class, comment);
    writeManifest(manifest, *body, uri, product);
    if (!writeFile(bundle + "/" + product + ".ttl", plugin.str()) ||
        !writeFile(bundle + "/manifest.ttl", manifest.str())) {
        std::cerr << argv[0] << ": cannot write into " << bundle << "\n";
        return 1;
    }
    return 0;
}
