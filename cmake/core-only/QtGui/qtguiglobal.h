// Put first on the include path of code that must stay below the window layer: any QtGui header
// pulls this one in, so such an include stops the build here.
#error "This layer uses QtCore only: no QtGui header here."
