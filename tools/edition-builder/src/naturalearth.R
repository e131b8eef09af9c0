# Writes Natural Earth features packaged by Debian's r-cran-rnaturalearthdata as GeoJSON,
# for the edition builder: Rscript naturalearth.R OUT.json
#   admin-1 (states50): every province and territory of Canada and every state of the
#   United States; admin-0 (countries50): Greenland.
# Rings are written as the package stores them (outer rings clockwise, holes flagged).
suppressMessages(library(sp))
data("states50", package = "rnaturalearthdata")
data("countries50", package = "rnaturalearthdata")

out <- commandArgs(trailingOnly = TRUE)[1]
num <- function(v) formatC(v, digits = 6, format = "f", drop0trailing = TRUE)
ring <- function(p) {
  xy <- p@coords
  paste0("[", paste0("[", num(xy[, 1]), ",", num(xy[, 2]), "]", collapse = ","), "]")
}
feature <- function(polys, props) {
  rings <- sapply(polys@Polygons, ring)
  holes <- sapply(polys@Polygons, function(p) p@hole)
  paste0('{"type":"Feature","properties":', props,
         ',"geometry":{"type":"Rings","rings":[', paste(rings, collapse = ","),
         '],"holes":[', paste(tolower(as.character(holes)), collapse = ","), ']}}')
}
features <- c()
d <- states50@data
for (i in which(d$admin %in% c("Canada", "United States of America"))) {
  props <- sprintf('{"iso":"%s","admin":"%s","name":"%s"}', d$iso_3166_2[i], d$admin[i], d$name[i])
  features <- c(features, feature(states50@polygons[[i]], props))
}
c0 <- countries50@data
for (i in which(c0$admin == "Greenland")) {
  features <- c(features, feature(countries50@polygons[[i]], '{"iso":"GL","admin":"Greenland","name":"Greenland"}'))
}
writeLines(paste0('{"type":"FeatureCollection","features":[', paste(features, collapse = ",\n"), "]}"), out, useBytes = TRUE)
