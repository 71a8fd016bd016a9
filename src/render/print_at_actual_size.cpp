#include "render/print_at_actual_size.h"

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "render/render_error.h"

namespace cdinsert::render {

void writeForPrintingAtActualSize(const std::string& pdf, OutputFile& out) {
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("rendered sheets", pdf.data(), pdf.size());
    QPDFObjectHandle preferences = document.getRoot().getKey("/ViewerPreferences");
    if (!preferences.isDictionary()) preferences = QPDFObjectHandle::newDictionary();
    preferences.replaceKey("/PrintScaling", QPDFObjectHandle::newName("/None"));
    document.getRoot().replaceKey("/ViewerPreferences", preferences);
    Pl_Function sink("output file", nullptr,
                     [&](const unsigned char* data, size_t length) { out.write(data, length); });
    QPDFWriter writer(document);
    writer.setOutputPipeline(&sink);
    writer.setDeterministicID(true);
    writer.write();
  } catch (const RenderError&) {
    throw;
  } catch (const std::exception& error) {
    throw RenderError(out.name() + ": " + error.what());
  }
}

}  // namespace cdinsert::render
