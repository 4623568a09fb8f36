/*
 * Sorts engine errors into conditions a caller can react to, looking at the primary code alone; an
 * error made without a code matches none of them.
 */
#include "platform/db/DbError.h"

#include <ibase.h>

bool DbError::isLockConflict() const noexcept {
    switch (m_code) {
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_lock_timeout:
            return true;
        default:
            return false;
    }
}

bool DbError::isConnectionLost() const noexcept {
    switch (m_code) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_net_connect_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_bad_db_handle:
        case isc_att_shutdown:
        case isc_shutdown:
            return true;
        default:
            return false;
    }
}

bool DbError::isDuplicateKey() const noexcept {
    // The engine reports a violated key constraint and a duplicate in a plain unique index with
    // different codes.
    return m_code == isc_unique_key_violation || m_code == isc_no_dup;
}

bool DbError::isLoginRefused() const noexcept {
    return m_code == isc_login;
}
