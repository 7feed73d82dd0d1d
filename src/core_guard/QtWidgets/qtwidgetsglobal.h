// Searched before Qt's own headers by the core library only: every Qt Widgets header includes this
// one first, so a widget header reached from the core stops the build here.
#error "The core library (palette, formats, model, files) links Qt Core and Qt Gui only: no widget header here."
