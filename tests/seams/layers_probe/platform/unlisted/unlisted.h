// A header below the API's folder that no layer lists.
