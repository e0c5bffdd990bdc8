-- SPDX-License-Identifier: MIT
-- Tables of the material database. The stock database and the user's database share this schema.
-- Keys: INTEGER PRIMARY KEY on each main table's number (stock rows positive, user rows negative);
-- (key, Language_Nr) on the per-language text tables. Booleans are 0/1; dates are REAL days since
-- 1899-12-30 (NULL: none); quantities are REAL in SI units. Ver_0 = 1 shows a row in the lists.

CREATE TABLE AA_Info (
    Version_Nr INTEGER NOT NULL,
    Stock_Nr INTEGER
);

-- Languages of the database texts: the name of language Language_Nr in language Language_Nr1.
CREATE TABLE Language_Language (
    Language_Nr INTEGER NOT NULL,
    Language_Nr1 INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Language_Nr, Language_Nr1)
);

CREATE TABLE Datasource (
    Datasource_Nr INTEGER PRIMARY KEY,
    Ver_0 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE Datasource_Language (
    Datasource_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Datasource_Nr, Language_Nr)
);

CREATE TABLE Material (
    Material_Nr INTEGER PRIMARY KEY,
    Datasource_Nr INTEGER,
    Color INTEGER NOT NULL DEFAULT 12632256,
    Gener_F1 INTEGER NOT NULL DEFAULT 0,
    Gener_F2 INTEGER NOT NULL DEFAULT 0,
    Gener_F3 INTEGER NOT NULL DEFAULT 0,
    Gener_F4 INTEGER NOT NULL DEFAULT 0,
    Gener_F6 INTEGER NOT NULL DEFAULT 0,
    IsProduct INTEGER NOT NULL DEFAULT 0,
    Manufacturer_Nr INTEGER,
    ProductInfo TEXT,
    "Date" REAL,
    "Update" REAL,
    Velm_Mat INTEGER NOT NULL DEFAULT 0,
    Ver_0 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE Material_Language (
    Material_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    Info_Text TEXT,
    Manufacturer_Nr1 INTEGER,
    ProductInfo1 TEXT,
    PRIMARY KEY (Material_Nr, Language_Nr)
);

-- One column per material parameter, named by the parameter's key.
CREATE TABLE Material_Quantity (
    Material_Nr INTEGER PRIMARY KEY,
    Bulk_Density REAL,                      -- kg/m³
    Porosity REAL,                          -- m³/m³
    Specific_Heat_Capacity_Dry REAL,        -- J/(kg K)
    Thermal_Conductivity_Dry REAL,          -- W/(m K) at 10 °C
    Vapour_Diffusion_Resistance_Dry REAL,   -- -
    Reference_Water_Content REAL,           -- kg/m³ at 80 % RH
    Free_Water_Saturation REAL,             -- kg/m³
    Water_Absorption_Coefficient REAL,      -- kg/(m² s^0.5)
    Thermal_Conductivity_Supplement REAL,   -- %/M.-%
    Thermal_Conductivity_Supplement_T REAL, -- W/(m K²)
    Typical_Water_Content REAL,             -- kg/m³
    Thermal_Conductivity_DesignValue REAL   -- W/(m K)
);

-- One row per point of the material functions 1 to 7.
CREATE TABLE Material_Materialfunction (
    Material_Nr INTEGER NOT NULL,
    Function_Nr INTEGER NOT NULL,
    Value_X REAL NOT NULL,
    Value_Y REAL NOT NULL
);
CREATE INDEX Material_Materialfunction_Nr ON Material_Materialfunction (Material_Nr, Function_Nr);

CREATE TABLE Material_Datasource (
    Material_Nr INTEGER NOT NULL,
    Datasource_Nr INTEGER NOT NULL,
    PRIMARY KEY (Material_Nr, Datasource_Nr)
);

CREATE TABLE Material_Thickness (
    Material_Nr INTEGER NOT NULL,
    Thickness REAL NOT NULL                 -- m
);
CREATE INDEX Material_Thickness_Nr ON Material_Thickness (Material_Nr);

CREATE TABLE Materialcatalogue (
    Catalogue_Nr INTEGER PRIMARY KEY,
    Datasource_Nr INTEGER,
    Ver_0 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE Materialcatalogue_Language (
    Catalogue_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Catalogue_Nr, Language_Nr)
);

CREATE TABLE Material_Materialcatalogue (
    Material_Nr INTEGER NOT NULL,
    Catalogue_Nr INTEGER NOT NULL,
    PRIMARY KEY (Material_Nr, Catalogue_Nr)
);

CREATE TABLE Construction (
    Construction_Nr INTEGER PRIMARY KEY,
    Datasource_Nr INTEGER,
    Ver_0 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE Construction_Language (
    Construction_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    Info_Text TEXT,
    PRIMARY KEY (Construction_Nr, Language_Nr)
);

-- The layers of a construction, exterior first.
CREATE TABLE Construction_Material (
    Construction_Nr INTEGER NOT NULL,
    Material_Nr INTEGER NOT NULL,
    Position_ INTEGER NOT NULL,             -- from 1
    Thickness REAL NOT NULL,                -- m
    PRIMARY KEY (Construction_Nr, Position_)
);

CREATE TABLE Constructioncatalogue (
    Catalogue_Nr INTEGER PRIMARY KEY,
    Datasource_Nr INTEGER,
    Ver_0 INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE Constructioncatalogue_Language (
    Catalogue_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Catalogue_Nr, Language_Nr)
);

CREATE TABLE Construction_Constructioncatalogue (
    Construction_Nr INTEGER NOT NULL,
    Catalogue_Nr INTEGER NOT NULL,
    PRIMARY KEY (Construction_Nr, Catalogue_Nr)
);

-- Lookup lists of the component and surface pages. Columns ending in _0 hold SI values, _1 IP values.
CREATE TABLE Int_BuildingHeight (
    Height_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    SystemUnit_Nr INTEGER NOT NULL,         -- 0 SI, 1 IP
    order_nr INTEGER NOT NULL,
    Name TEXT,
    R1 REAL,                                -- driving-rain coefficients
    R2 REAL,
    PRIMARY KEY (Height_Nr, Language_Nr, SystemUnit_Nr)
);

CREATE TABLE Kind_Construction (
    Kind_Nr INTEGER PRIMARY KEY,
    Ra_0 REAL,                              -- exterior surface resistance, m² K/W
    Ra_1 REAL,                              -- h ft² °F/Btu
    Ri_0 REAL,                              -- interior surface resistance
    Ri_1 REAL,
    Regen_relevant INTEGER NOT NULL DEFAULT 0,
    Alfaa_0 REAL,                           -- exterior heat transfer coefficient, W/(m² K)
    Alfaa_1 REAL,                           -- Btu/(h ft² °F)
    Alfai_0 REAL,                           -- interior heat transfer coefficient
    Alfai_1 REAL,
    Alfa_rad REAL,                          -- radiative part of the exterior coefficient, W/(m² K)
    for_VELM INTEGER NOT NULL DEFAULT 1,
    Order_Load INTEGER
);

CREATE TABLE Kind_Construction_Language (
    Kind_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Kind_Nr, Language_Nr)
);

CREATE TABLE Surface_Sd (
    Surface_Nr INTEGER PRIMARY KEY,
    Sd_0 REAL,                              -- m
    Sd_1 REAL,                              -- perm
    for_VELM INTEGER NOT NULL DEFAULT 1,
    for_outer INTEGER NOT NULL DEFAULT 0,
    for_inner INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Surface_Sd_Language (
    Surface_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Surface_Nr, Language_Nr)
);

CREATE TABLE Reflection (
    R_Nr INTEGER PRIMARY KEY,
    R REAL                                  -- short-wave ground reflectivity, -
);

CREATE TABLE Reflection_Language (
    R_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (R_Nr, Language_Nr)
);

CREATE TABLE Absorption_Emission (
    AE_Nr INTEGER PRIMARY KEY,
    A REAL,                                 -- short-wave absorptivity, -
    E REAL,                                 -- long-wave emissivity, -
    for_VELM INTEGER NOT NULL DEFAULT 1,
    "index" INTEGER
);

CREATE TABLE Absorption_Emission_Language (
    AE_Nr INTEGER NOT NULL,
    Language_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (AE_Nr, Language_Nr)
);

-- Climate catalogue: maps, the locations on them and the locations' climate files. Lan_Nr is a language
-- number as Language_Nr elsewhere.
CREATE TABLE ClimateMap (
    Map_Nr INTEGER PRIMARY KEY,
    Picture BLOB                            -- PNG, 826 × 1000 pixels
);

CREATE TABLE ClimateMap_Lan (
    Map_Nr INTEGER NOT NULL,
    Lan_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Map_Nr, Lan_Nr)
);

CREATE TABLE ClimateLocation (
    Loc_Nr INTEGER PRIMARY KEY,
    Map_Nr INTEGER NOT NULL,
    PosX INTEGER NOT NULL,                  -- pixel on the map picture, from its left edge
    PosY INTEGER NOT NULL,                  -- pixel on the map picture, from its top edge
    Longitude REAL,                         -- °, east positive
    Latitude REAL,                          -- °, north positive
    Height REAL,                            -- m above sea level
    dUTC REAL,                              -- h from UTC
    HumidityRatio REAL                      -- -; 0: not given
);
CREATE INDEX ClimateLocation_Map ON ClimateLocation (Map_Nr);

CREATE TABLE ClimateLocation_Lan (
    Loc_Nr INTEGER NOT NULL,
    Lan_Nr INTEGER NOT NULL,
    Name TEXT,
    PRIMARY KEY (Loc_Nr, Lan_Nr)
);

-- A file whose NameType_Nr is set takes its name and comment from ClimateNameType_Lan instead of
-- ClimateFile_Lan. FileName is the file's name in the climate folder.
CREATE TABLE ClimateFile (
    File_Nr INTEGER PRIMARY KEY,
    Loc_Nr INTEGER NOT NULL,
    FileName TEXT NOT NULL,
    NameType_Nr INTEGER
);
CREATE INDEX ClimateFile_Loc ON ClimateFile (Loc_Nr);

CREATE TABLE ClimateFile_Lan (
    File_Nr INTEGER NOT NULL,
    Lan_Nr INTEGER NOT NULL,
    Name TEXT,
    Comment TEXT,
    PRIMARY KEY (File_Nr, Lan_Nr)
);

CREATE TABLE ClimateNameType_Lan (
    NameType_Nr INTEGER NOT NULL,
    Lan_Nr INTEGER NOT NULL,
    Name TEXT,
    Comment TEXT,
    PRIMARY KEY (NameType_Nr, Lan_Nr)
);

-- EN 15026 indoor climate over the daily mean outdoor temperature Temp [°C]: Type 0 the indoor
-- temperature [°C], types 1 (normal) and 2 (high moisture load) the indoor relative humidity in percent,
-- as the climate dialog shows it.
CREATE TABLE ClimateTC89Function (
    Type INTEGER NOT NULL,
    Temp REAL NOT NULL,
    Value REAL NOT NULL
);
CREATE INDEX ClimateTC89Function_Type ON ClimateTC89Function (Type);
